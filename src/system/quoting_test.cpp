#include "system/quoting.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(QuotePsLiteral, DoublesEverySingleQuoteKind)
{
    EXPECT_EQ(quotePsLiteral(u"plain"_s), u"plain"_s);
    EXPECT_EQ(quotePsLiteral(u"O'Brien"_s), u"O''Brien"_s);
    EXPECT_EQ(quotePsLiteral(u"a\u2018b\u2019c\u201Ad\u201Be"_s), u"a\u2018\u2018b\u2019\u2019c\u201A\u201Ad\u201B\u201Be"_s);
    EXPECT_EQ(quotePsLiteral(u"''"_s), u"''''"_s);
    // Double quotes and other characters are left alone: only single quotes end the literal.
    EXPECT_EQ(quotePsLiteral(u"\"$x\"`n"_s), u"\"$x\"`n"_s);
}

struct ArgCase {
    QString in;
    QString out;
};

TEST(QuoteWindowsArgument, Table)
{
    const ArgCase cases[] = {
        {u""_s, u"\"\""_s},
        {u"abc"_s, u"abc"_s},
        {u"C:\\dir\\"_s, u"C:\\dir\\"_s},
        {u"a b"_s, u"\"a b\""_s},
        {u"C:\\my dir\\"_s, u"\"C:\\my dir\\\\\""_s},
        {u"say \"hi\""_s, u"\"say \\\"hi\\\"\""_s},
        {u"a\\\"b"_s, u"\"a\\\\\\\"b\""_s},
        {u"tab\there"_s, u"\"tab\there\""_s},
        {u"nbsp\u00A0x"_s, u"\"nbsp\u00A0x\""_s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quoteWindowsArgument(c.in), c.out) << c.in.toStdString();
    }
}

} // namespace
} // namespace brenvik
