#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "common/Log.h"
#include "common/RunState.h"
#include "common/error.h"
#include "messages/Messages.h"

namespace {

const char* const withSignal = " process has received termination signal and stopped working (signal number ";
const char* const withoutSignal = " process has received termination signal and stopped working.";

class RunStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_interruption();
        Log::resetForTests();
        Log::consoleLevel = -1;
    }
    void TearDown() override {
        reset_interruption();
        Log::resetForTests();
    }

    // Runs check_interruption and returns the error it raised; fails when it raised none.
    static error raised() {
        try {
            check_interruption();
        } catch (const error& e) {
            return e;
        }
        ADD_FAILURE() << "no interruption error";
        return error();
    }

    static std::string logged() { return Log::pending.str(); }
};

TEST_F(RunStateTest, NoRequestMeansNothingHappens) {
    EXPECT_NO_THROW(check_interruption());
    EXPECT_FALSE(take_interruption_request());
    EXPECT_FALSE(is_interrupted());
    EXPECT_EQ(logged(), "");
}

TEST_F(RunStateTest, SignalRequestRaisesOneUserCancelErrorNamingTheSignal) {
    static Messages msgs;
    request_interruption(SIGINT);
    EXPECT_FALSE(is_interrupted());
    error e = raised();
    EXPECT_EQ(e.getText(), msgs.getMessage("user_canceled") + "\n");
    EXPECT_EQ(e.e_class, 2);
    EXPECT_EQ(e.e_rep, 2);
    EXPECT_EQ(e.e_sys, 2);
    EXPECT_EQ(e.e_supp, 1);
    EXPECT_TRUE(e.flags.empty());
    EXPECT_TRUE(is_interrupted());
    EXPECT_NE(logged().find("\n" + msgs.getMessage("Setwright") + withSignal + "2)."), std::string::npos) << logged();

    // Later checks stay quiet while the error unwinds.
    EXPECT_NO_THROW(check_interruption());
    EXPECT_TRUE(is_interrupted());
}

TEST_F(RunStateTest, FirstRequestWinsAndLaterOnesAreLost) {
    request_interruption(SIGINT);
    request_interruption(SIGHUP);
    raised();
    EXPECT_NE(logged().find(std::string(withSignal) + "2)."), std::string::npos) << logged();
    EXPECT_EQ(logged().find(std::string(withSignal) + "1)."), std::string::npos);
}

TEST_F(RunStateTest, UserCancelLogsNoSignalNumberAndGivesTheSameText) {
    static Messages msgs;
    request_interruption(0);
    error e = raised();
    EXPECT_EQ(e.getText(), msgs.getMessage("user_canceled") + "\n");
    EXPECT_NE(logged().find(withoutSignal), std::string::npos) << logged();
    EXPECT_EQ(logged().find("signal number"), std::string::npos);
}

TEST_F(RunStateTest, ClaimedRequestIsClaimedOnceAndStillRaises) {
    request_interruption(SIGHUP);
    EXPECT_TRUE(take_interruption_request());
    EXPECT_FALSE(take_interruption_request());
    EXPECT_FALSE(is_interrupted());
    raised();
    EXPECT_TRUE(is_interrupted());
    EXPECT_NE(logged().find(std::string(withSignal) + "1)."), std::string::npos) << logged();
}

TEST_F(RunStateTest, AfterTheErrorNothingIsClaimedOrRaisedAgain) {
    request_interruption(SIGINT);
    raised();
    request_interruption(SIGHUP);
    EXPECT_FALSE(take_interruption_request());
    EXPECT_NO_THROW(check_interruption());
    EXPECT_TRUE(is_interrupted());
}

TEST_F(RunStateTest, ResetAcceptsANewRequestWithItsOwnSignal) {
    request_interruption(SIGINT);
    raised();
    reset_interruption();
    EXPECT_FALSE(is_interrupted());
    EXPECT_NO_THROW(check_interruption());
    Log::resetForTests();
    Log::consoleLevel = -1;
    request_interruption(SIGHUP);
    raised();
    EXPECT_NE(logged().find(std::string(withSignal) + "1)."), std::string::npos) << logged();
}

void record_signal(int number) { request_interruption(number); }

TEST_F(RunStateTest, EveryRequestIsCountedAndAPendingOneCanBeSeenWithoutClaimingIt) {
    EXPECT_FALSE(interruption_pending());
    EXPECT_EQ(interruption_request_count(), 0);
    request_interruption(SIGINT);
    request_interruption(SIGINT);
    request_interruption(SIGHUP);
    // Only the first is the run's request; a repeated Ctrl-C still counts.
    EXPECT_EQ(interruption_request_count(), 3);
    EXPECT_TRUE(interruption_pending());
    EXPECT_TRUE(interruption_pending());
    EXPECT_TRUE(take_interruption_request());
    EXPECT_TRUE(interruption_pending());
    EXPECT_NE(raised().getText(), "");
    EXPECT_FALSE(interruption_pending());
    reset_interruption();
    EXPECT_EQ(interruption_request_count(), 0);
}

TEST_F(RunStateTest, SignalHandlerRecordsTheRequest) {
    struct sigaction action {};
    struct sigaction old {};
    action.sa_handler = record_signal;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGHUP, &action, &old), 0);
    ::raise(SIGHUP);
    ::raise(SIGHUP);
    sigaction(SIGHUP, &old, nullptr);

    EXPECT_TRUE(take_interruption_request());
    raised();
    EXPECT_NE(logged().find(std::string(withSignal) + "1)."), std::string::npos) << logged();
}

// Threads that poll at the same moment: the claim and the error must each happen exactly once.
TEST_F(RunStateTest, RacingThreadsClaimOnceAndRaiseOnce) {
    const int threads = 8;
    const int rounds = 300;
    std::atomic<int> claims{0};
    std::atomic<int> errors{0};
    // Phases of a round: the main thread sets up, the workers claim, then they check.
    std::barrier sync(threads + 1);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            for (int round = 0; round < rounds; ++round) {
                sync.arrive_and_wait();
                if (take_interruption_request()) claims.fetch_add(1);
                sync.arrive_and_wait();
                try {
                    check_interruption();
                } catch (const error&) {
                    errors.fetch_add(1);
                }
                sync.arrive_and_wait();
            }
        });
    }
    int badClaims = 0, badErrors = 0;
    for (int round = 0; round < rounds; ++round) {
        reset_interruption();
        claims = 0;
        errors = 0;
        request_interruption(round % 2 ? SIGINT : 0);
        sync.arrive_and_wait();
        sync.arrive_and_wait();
        if (claims.load() != 1) ++badClaims;
        sync.arrive_and_wait();
        if (errors.load() != 1 || !is_interrupted()) ++badErrors;
    }
    for (auto& t : pool) t.join();
    EXPECT_EQ(badClaims, 0) << "rounds in which the request was not claimed exactly once";
    EXPECT_EQ(badErrors, 0) << "rounds in which the error was not raised exactly once";
}

}  // namespace
