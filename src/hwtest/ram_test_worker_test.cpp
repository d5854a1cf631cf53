#include "hwtest/ram_test_worker.h"

#include <gtest/gtest.h>

#include <new>

namespace brenvik {
namespace {

using P = RamTestPattern;

constexpr std::int64_t kOneMiB = 1 << 20;
constexpr std::uint64_t kSeed = 0x1234567;

TEST(RamPatternWord, TableOfWords)
{
    struct Case {
        P pattern;
        std::uint64_t index;
        std::uint64_t seed;
        std::uint64_t word;
    };
    // SplitMix64 from state 0: the generator's published first outputs.
    const Case cases[] = {
        { P::ownAddress, 0, kSeed, 0 },
        { P::ownAddress, 1, kSeed, 0x9E3779B97F4A7C15ULL },
        { P::ownAddress, 2, kSeed, 0x3C6EF372FE94F82AULL },
        { P::checkerboard, 0, kSeed, 0xAAAAAAAAAAAAAAAAULL },
        { P::checkerboard, 12345678, kSeed, 0xAAAAAAAAAAAAAAAAULL },
        { P::checkerboardInverted, 7, kSeed, 0x5555555555555555ULL },
        { P::walkingOnes, 0, kSeed, 1 },
        { P::walkingOnes, 63, kSeed, 0x8000000000000000ULL },
        { P::walkingOnes, 64, kSeed, 1 },
        { P::walkingOnes, kRamBlockWords + 5, kSeed, 1u << 5 },
        { P::pseudoRandom, 0, 0, 0xE220A8397B1DCDAFULL },
        { P::pseudoRandom, 1, 0, 0x6E789E6AA1B965F4ULL },
        { P::pseudoRandom, 2, 0, 0x06C45D188009454FULL },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ramPatternWord(c.pattern, c.index, c.seed), c.word)
            << kRamTestPatternNames[static_cast<std::size_t>(c.pattern)] << " at " << c.index;
    }
}

TEST(RamPatternWord, PseudoRandomFollowsItsSeed)
{
    for (std::uint64_t index : { 0ULL, 1ULL, 999'999ULL }) {
        EXPECT_EQ(ramPatternWord(P::pseudoRandom, index, 42), ramPatternWord(P::pseudoRandom, index, 42));
        EXPECT_NE(ramPatternWord(P::pseudoRandom, index, 42), ramPatternWord(P::pseudoRandom, index, 43));
    }
    EXPECT_NE(ramPatternWord(P::pseudoRandom, 0, 42), ramPatternWord(P::pseudoRandom, 1, 42));
}

TEST(VerifyRamBlock, RecordsMismatchesInAddressOrderUpToTheLimit)
{
    const std::uint64_t first = 1000;
    std::vector<std::uint64_t> block(4096);
    for (std::size_t w = 0; w < block.size(); ++w) {
        block[w] = ramPatternWord(P::ownAddress, first + w, 0);
    }
    std::vector<RamTestError> errors;
    verifyRamBlock(block, P::ownAddress, first, 0, errors);
    EXPECT_TRUE(errors.empty());

    block[3] ^= 0x10;
    block[4000] = 0;
    verifyRamBlock(block, P::ownAddress, first, 0, errors);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], (RamTestError { P::ownAddress, (first + 3) * 8, ramPatternWord(P::ownAddress, first + 3, 0),
                             ramPatternWord(P::ownAddress, first + 3, 0) ^ 0x10 }));
    EXPECT_EQ(errors[1].offset, (first + 4000) * 8) << "a byte offset, not a word index";
    EXPECT_EQ(errors[1].actual, 0u);

    errors.assign(31, RamTestError {});
    verifyRamBlock(block, P::ownAddress, first, 0, errors);
    EXPECT_EQ(errors.size(), 32u) << "the 32nd record is the last";
    EXPECT_EQ(errors.back().offset, (first + 3) * 8);
}

// One run of the worker on this thread, every message kept.
struct WorkerRun {
    std::vector<Json> messages;
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);

    void operator()(std::int64_t bytes, const RamTestHooks& hooks = {}, std::vector<int> patterns = { 0, 1, 2, 3, 4 },
        std::int64_t seed = kSeed)
    {
        ramTestWorker({ [this](Json message) { messages.push_back(std::move(message)); }, stop }, bytes, patterns, seed, hooks);
    }

    std::vector<Json> ofType(const std::string& type) const
    {
        std::vector<Json> found;
        for (const Json& message : messages) {
            if (message["type"] == type) {
                found.push_back(message);
            }
        }
        return found;
    }

    // The records of the final message.
    std::vector<RamTestError> records() const
    {
        std::vector<RamTestError> found;
        for (const Json& e : messages.back()["errors"]) {
            found.push_back({ *ramTestPatternAt(e["p"].get<int>()), e["o"].get<std::uint64_t>(),
                static_cast<std::uint64_t>(e["e"].get<std::int64_t>()), static_cast<std::uint64_t>(e["a"].get<std::int64_t>()) });
        }
        return found;
    }
};

TEST(RamTestWorker, BelowOneBlockSendsOnlyAnEmptyDone)
{
    for (const std::int64_t bytes : { std::int64_t { 0 }, 64 * kOneMiB - 1, std::int64_t { -5 } }) {
        WorkerRun run;
        run(bytes);
        ASSERT_EQ(run.messages.size(), 1u) << bytes;
        EXPECT_EQ(run.messages[0], (Json { { "type", "done" }, { "errors", Json::array() } }));
    }
}

TEST(RamTestWorker, ProgressAfterEveryBlockOfEveryPhaseThenDone)
{
    WorkerRun run;
    run(128 * kOneMiB + 5, {}, { 4, 0 });
    const std::vector<Json> progress = run.ofType("progress");
    ASSERT_EQ(progress.size(), 8u) << "two patterns, two phases, two blocks";
    const Json firstPassVerify = { { "type", "progress" }, { "pass", 0 }, { "passCount", 2 }, { "pattern", 4 },
        { "verifying", true }, { "bytesDone", 64 * kOneMiB }, { "bytesTotal", 128 * kOneMiB + 5 } };
    EXPECT_EQ(progress[2], firstPassVerify);
    std::vector<std::tuple<int, int, bool, std::int64_t>> seen;
    for (const Json& m : progress) {
        seen.emplace_back(m["pass"].get<int>(), m["pattern"].get<int>(), m["verifying"].get<bool>(), m["bytesDone"].get<std::int64_t>());
    }
    const std::vector<std::tuple<int, int, bool, std::int64_t>> expected = {
        { 0, 4, false, 64 * kOneMiB },
        { 0, 4, false, 128 * kOneMiB },
        { 0, 4, true, 64 * kOneMiB },
        { 0, 4, true, 128 * kOneMiB },
        { 1, 0, false, 64 * kOneMiB },
        { 1, 0, false, 128 * kOneMiB },
        { 1, 0, true, 64 * kOneMiB },
        { 1, 0, true, 128 * kOneMiB },
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(run.messages.back(), (Json { { "type", "done" }, { "errors", Json::array() } }));
    EXPECT_EQ(ramTestReservedBytes(), 0u) << "the area is freed when the worker ends";
}

TEST(RamTestWorker, AWordDifferingInBitSixtyThreeIsRecordedWithItsOffsetAndPattern)
{
    // In the second block, so the word index counts over the whole area.
    const std::uint64_t word = kRamBlockWords + 777;
    WorkerRun run;
    RamTestHooks hooks;
    hooks.afterWrite = [&](std::size_t pass, RamTestArea& area) {
        if (pass == 1) {
            area.word(word) ^= 0x8000000000000000ULL;
        }
    };
    run(128 * kOneMiB, hooks);
    const std::vector<RamTestError> records = run.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].pattern, P::checkerboard);
    EXPECT_EQ(records[0].offset, word * 8);
    EXPECT_EQ(records[0].expected, 0xAAAAAAAAAAAAAAAAULL);
    EXPECT_EQ(records[0].actual, 0x2AAAAAAAAAAAAAAAULL);
    // Words travel as signed integers holding the same bits.
    EXPECT_EQ(run.messages.back()["errors"][0]["e"].get<std::int64_t>(), static_cast<std::int64_t>(0xAAAAAAAAAAAAAAAAULL));
}

TEST(RamTestWorker, AWordWrongInEveryPassIsRecordedOncePerPass)
{
    WorkerRun run;
    RamTestHooks hooks;
    hooks.afterWrite = [](std::size_t, RamTestArea& area) { area.word(99) = ~area.word(99); };
    run(128 * kOneMiB, hooks);
    const std::vector<RamTestError> records = run.records();
    ASSERT_EQ(records.size(), 5u);
    for (std::size_t pass = 0; pass < records.size(); ++pass) {
        EXPECT_EQ(records[pass].pattern, static_cast<P>(pass));
        EXPECT_EQ(records[pass].offset, 99u * 8);
        EXPECT_EQ(records[pass].expected ^ records[pass].actual, ~std::uint64_t { 0 });
    }
}

// 40 changed words in every pass: the first 32 found, in pass order and then
// address order, whatever the number of threads sharing a block (slices of
// an uneven split included).
TEST(RamTestWorker, MoreThanThirtyTwoMismatchesKeepTheFirstThirtyTwo)
{
    std::vector<std::uint64_t> words;
    for (std::uint64_t k = 0; k < 40; ++k) {
        words.push_back(k * (2 * kRamBlockWords / 40) + 3);
    }
    std::vector<std::vector<RamTestError>> byThreads;
    for (const int threads : { 1, 3 }) {
        WorkerRun run;
        RamTestHooks hooks;
        hooks.threads = threads;
        hooks.afterWrite = [&](std::size_t, RamTestArea& area) {
            // Changed in reverse, so the record order comes from the check, not from the change.
            for (auto it = words.rbegin(); it != words.rend(); ++it) {
                area.word(*it) += 1;
            }
        };
        run(128 * kOneMiB, hooks);
        byThreads.push_back(run.records());
    }
    const std::vector<RamTestError>& records = byThreads[0];
    ASSERT_EQ(records.size(), 32u);
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].pattern, P::ownAddress);
        EXPECT_EQ(records[i].offset, words[i] * 8);
        EXPECT_EQ(records[i].actual, records[i].expected + 1);
    }
    EXPECT_EQ(byThreads[1], records);
}

TEST(RamTestWorker, AShortageOfMemoryBecomesTheFailedMessage)
{
    WorkerRun run;
    RamTestHooks hooks;
    hooks.beforeReserve = [](std::size_t block) {
        if (block == 1) {
            EXPECT_EQ(ramTestReservedBytes(), kRamBlockBytes);
            throw std::bad_alloc();
        }
    };
    run(192 * kOneMiB, hooks);
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(run.messages[0]["type"], "failed");
    EXPECT_EQ(run.messages[0]["allocMb"], 192);
    EXPECT_EQ(run.messages[0]["message"], std::bad_alloc().what());
    EXPECT_EQ(ramTestReservedBytes(), 0u);
}

TEST(RamTestWorker, AStopEndsTheRunWithoutAnotherMessageAndFreesTheArea)
{
    WorkerRun run;
    RamTestHooks hooks;
    std::uint64_t heldAtStop = 0;
    hooks.afterWrite = [&](std::size_t pass, RamTestArea&) {
        if (pass == 2) {
            heldAtStop = ramTestReservedBytes();
            *run.stop = true;
        }
    };
    run(128 * kOneMiB, hooks);
    EXPECT_EQ(heldAtStop, 128u * kOneMiB);
    EXPECT_EQ(ramTestReservedBytes(), 0u);
    ASSERT_FALSE(run.messages.empty());
    const Json& last = run.messages.back();
    EXPECT_EQ(last["type"], "progress");
    EXPECT_EQ(last["pass"], 2);
    EXPECT_EQ(last["verifying"], false) << "no verify progress and no done after the stop";
}

TEST(RamTestWorker, AStopWhileReservingSendsNothing)
{
    WorkerRun run;
    RamTestHooks hooks;
    hooks.beforeReserve = [&](std::size_t block) {
        if (block == 1) {
            *run.stop = true;
        }
    };
    run(192 * kOneMiB, hooks);
    EXPECT_TRUE(run.messages.empty());
    EXPECT_EQ(ramTestReservedBytes(), 0u);
}

} // namespace
} // namespace brenvik
