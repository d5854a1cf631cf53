#include "scan/battery_report.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(BatteryReport, ReadsEveryBatteryOfAPowercfgReport)
{
    const QString xml = uR"(<?xml version="1.0" encoding="utf-8"?>
<BatteryReport xmlns="http://schemas.microsoft.com/battery/2012">
  <ReportInformation><ReportVersion>1</ReportVersion></ReportInformation>
  <Batteries>
    <Battery>
      <Id>DELL 0GXCX0A</Id>
      <Manufacturer>SMP</Manufacturer>
      <SerialNumber> 3412 </SerialNumber>
      <Chemistry>LiP</Chemistry>
      <LongTerm>1</LongTerm>
      <DesignCapacity>63,000</DesignCapacity>
      <FullChargeCapacity>58211</FullChargeCapacity>
      <CycleCount>187</CycleCount>
    </Battery>
    <Battery>
      <Id><![CDATA[Secondary ]]>Pack</Id>
      <DesignCapacity>about 40 Wh</DesignCapacity>
      <FullChargeCapacity></FullChargeCapacity>
    </Battery>
  </Batteries>
</BatteryReport>)"_s;
    const std::vector<BatteryReportEntry> entries = parseBatteryReport(xml);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (BatteryReportEntry { 63000, 58211, 187, u"DELL 0GXCX0A"_s, u"3412"_s, u"SMP"_s, u"LiP"_s }));
    EXPECT_EQ(entries[1].id, u"Secondary Pack"_s);
    EXPECT_EQ(entries[1].designCapacity, std::nullopt);
    EXPECT_EQ(entries[1].fullChargeCapacity, std::nullopt);
    EXPECT_EQ(entries[1].cycleCount, std::nullopt);
    EXPECT_EQ(entries[1].chemistry, u""_s);
}

TEST(BatteryReport, OnlyTheFirstDirectChildOfANameCounts)
{
    const QString xml = uR"(<Report><Wrapper><Battery>
        <Details><Id>nested, not direct</Id></Details>
        <Id>first <b>bold</b> id</Id>
        <Id>second id</Id>
        <CycleCount> 1,204 </CycleCount>
    </Battery></Wrapper></Report>)"_s;
    const std::vector<BatteryReportEntry> entries = parseBatteryReport(xml);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].id, u"first bold id"_s);
    EXPECT_EQ(entries[0].cycleCount, 1204);
}

TEST(BatteryReport, RejectedDocumentsGiveNothing)
{
    for (const QString& text : { u""_s, u"not xml at all"_s, u"<BatteryReport><Battery><Id>A</Id></Battery>"_s,
             u"<a><Battery><Id>A</Id></Battery></b>"_s }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(parseBatteryReport(text).empty());
    }
    EXPECT_TRUE(parseBatteryReport(u"<BatteryReport><Batteries/></BatteryReport>"_s).empty());
}

} // namespace
} // namespace brenvik
