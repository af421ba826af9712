#include <atomic>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "QuoteCommand.h"
#include "quote/QuoteService.h"
#include "quote/QuoteSourceCatalog.h"
#include "quote/HttpTransfer.h"
#include "quote/QuoteSourceRouter.h"
#include "quotesim/QuoteSimulator.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnvironment.h"

using namespace std::chrono_literals;

namespace {

// The fallback between sources, against the simulator serving every format.
class QuoteSourceRouterTest : public ::testing::Test {
protected:
    QuoteSourceRouterTest() : m_router([this] { return m_now; })
    {
        m_sim.SetLog({});
        m_sim.LoadLists(QUORELLE_DEMO_DIR);
        m_sim.SetClock(*quotesim::ParseClock("2011-11-04 12:00"));
        m_sim.Start();
        const std::string base = "http://" + m_sim.HostPort();
        for (const char* id : {"msn-money", "cnn-money", "chart-json", "quote-csv"})
            m_bases[id] = base;
        m_sources = LoadQuoteSourceCatalog("").sources;
        // The fake clock stands still: no minimum interval may hold a request up.
        for (QuoteSourceDefinition& source : m_sources)
            source.minIntervalSeconds = 0;
        m_security.country = "US";
        m_security.symbol = "YSI";
    }
    ~QuoteSourceRouterTest() override { m_sim.Stop(); }

    QuoteFetchResult Fetch(const std::vector<std::string>& order)
    {
        return m_router.Fetch(m_security, m_sources, order, m_bases, TransferLimits{2s, 5s}, 1'320'422'400);
    }
    double ExpectedLast() { return m_sim.QuoteAt("US:YSI", m_sim.Now())->last; }

    quotesim::QuoteSimulator m_sim;
    CQuoteSourceRouter::Clock::time_point m_now{};
    CQuoteSourceRouter m_router;
    std::vector<QuoteSourceDefinition> m_sources;
    std::map<std::string, std::string> m_bases;
    SecurityRecord m_security;
};

TEST_F(QuoteSourceRouterTest, EveryBuiltInQuotesTheSimulatorsPrice)
{
    for (const char* id : {"msn-money", "cnn-money", "chart-json", "quote-csv"}) {
        SCOPED_TRACE(id);
        const QuoteFetchResult result = Fetch({id});
        ASSERT_TRUE(result.ok()) << result.FailureSummary();
        EXPECT_EQ(result.sourceId, id);
        EXPECT_DOUBLE_EQ(result.quote->quote.last, ExpectedLast());
    }
}

TEST_F(QuoteSourceRouterTest, FallsBackInOrderAndAsksTheLastAnswererFirst)
{
    m_sim.AddFault({quotesim::FaultKind::ChallengePage, quotesim::Endpoint::ChartJson, quotesim::kAlways, -1});
    QuoteFetchResult result = Fetch({"nosuch", "chart-json", "quote-csv"});
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.sourceId, "quote-csv");
    ASSERT_EQ(result.attempts.size(), 3u);
    EXPECT_EQ(result.attempts[0].result, SourceAttempt::Result::Skipped);
    EXPECT_NE(result.attempts[1].error.find("web page instead of quote data"), std::string::npos)
        << result.attempts[1].error;

    // The source that answered is asked first next time, though it is second.
    m_sim.ClearFaults();
    result = Fetch({"chart-json", "quote-csv"});
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result.attempts.size(), 1u);
    EXPECT_EQ(result.sourceId, "quote-csv");
}

TEST_F(QuoteSourceRouterTest, RetryAfterLeavesTheSourceAloneUntilThen)
{
    m_sim.AddFault({quotesim::FaultKind::TooManyRequests, quotesim::Endpoint::ChartJson, 1, 120});
    QuoteFetchResult result = Fetch({"chart-json", "quote-csv"});
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.sourceId, "quote-csv");
    EXPECT_EQ(m_router.BackOffRemaining("chart-json"), 120s);

    // Asked again before the time: skipped without a request.
    m_router.Reset();
    m_sim.AddFault({quotesim::FaultKind::TooManyRequests, quotesim::Endpoint::ChartJson, 1, 120});
    Fetch({"chart-json"});
    m_sim.ResetStats();
    m_now += 119s;
    result = Fetch({"chart-json", "quote-csv"});
    EXPECT_EQ(result.attempts[0].result, SourceAttempt::Result::Skipped);
    EXPECT_EQ(m_sim.Stats().requests, 1);  // the csv one
    m_now += 1s;
    result = Fetch({"chart-json"});
    EXPECT_TRUE(result.ok()) << result.FailureSummary();
}

TEST_F(QuoteSourceRouterTest, WithoutRetryAfterTheBackOffDoublesUpToFifteenMinutes)
{
    EXPECT_EQ(CQuoteSourceRouter::BackOffAfter(1), 60s);
    EXPECT_EQ(CQuoteSourceRouter::BackOffAfter(2), 120s);
    EXPECT_EQ(CQuoteSourceRouter::BackOffAfter(4), 480s);
    EXPECT_EQ(CQuoteSourceRouter::BackOffAfter(5), 900s);
    EXPECT_EQ(CQuoteSourceRouter::BackOffAfter(40), 900s);

    m_sim.AddFault({quotesim::FaultKind::Unavailable, quotesim::Endpoint::ChartJson, quotesim::kAlways, -1});
    EXPECT_FALSE(Fetch({"chart-json"}).ok());
    EXPECT_EQ(m_router.BackOffRemaining("chart-json"), 60s);
    m_now += 60s;
    EXPECT_FALSE(Fetch({"chart-json"}).ok());
    EXPECT_EQ(m_router.BackOffRemaining("chart-json"), 120s);
}

TEST_F(QuoteSourceRouterTest, UnreachableAndRefusedSourcesSayWhy)
{
    m_bases["chart-json"] = "http://127.0.0.1:" + std::to_string(testing_support::UnusedLoopbackPort());
    m_bases["quote-csv"] = "ftp://127.0.0.1:21";
    const QuoteFetchResult result = Fetch({"chart-json", "quote-csv"});
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.AnyCannotConnect());
    EXPECT_EQ(result.attempts[1].result, SourceAttempt::Result::Skipped);
    EXPECT_NE(result.attempts[1].error.find("quote-csv"), std::string::npos) << result.attempts[1].error;
}

TEST_F(QuoteSourceRouterTest, TheLastAnswererGoesFirstAndTheOthersKeepTheirOrder)
{
    const std::vector<std::string> order = {"chart-json", "quote-csv", "msn-money"};
    const auto orderAsked = [this, &order] {
        // Every source unreachable: each is asked in turn, in the router's order.
        const std::map<std::string, std::string> bases = m_bases;
        for (const std::string& id : order)
            m_bases[id] = "http://127.0.0.1:" + std::to_string(testing_support::UnusedLoopbackPort());
        const QuoteFetchResult result = Fetch(order);
        m_bases = bases;
        std::vector<std::string> ids;
        for (const SourceAttempt& attempt : result.attempts)
            ids.push_back(attempt.sourceId);
        return ids;
    };

    // The middle one answered: it moves to the front, the others keep their
    // order (not C after B as a rotation would have it).
    m_sim.AddFault({quotesim::FaultKind::ChallengePage, quotesim::Endpoint::ChartJson, 1, -1});
    ASSERT_EQ(Fetch(order).sourceId, "quote-csv");
    EXPECT_EQ(orderAsked(), (std::vector<std::string>{"quote-csv", "chart-json", "msn-money"}));

    // The last one answered: the first two keep their order (not swapped).
    m_router.Reset();
    m_sim.AddFault({quotesim::FaultKind::ChallengePage, quotesim::Endpoint::ChartJson, 1, -1});
    m_sim.AddFault({quotesim::FaultKind::ChallengePage, quotesim::Endpoint::QuoteCsv, 1, -1});
    ASSERT_EQ(Fetch(order).sourceId, "msn-money");
    EXPECT_EQ(orderAsked(), (std::vector<std::string>{"msn-money", "chart-json", "quote-csv"}));
}

TEST_F(QuoteSourceRouterTest, ASourceAskedAgainWithinItsMinimumIntervalWaitsForIt)
{
    for (QuoteSourceDefinition& source : m_sources)
        if (source.id == "quote-csv")
            source.minIntervalSeconds = 60;
    ASSERT_TRUE(Fetch({"quote-csv"}).ok());
    m_sim.ResetStats();

    // The clock stands still: the next request waits until it is given up,
    // and is never sent.
    std::atomic<bool> cancel{false};
    std::thread giveUp([&cancel] {
        std::this_thread::sleep_for(200ms);
        cancel = true;
    });
    const QuoteFetchResult waited =
        m_router.Fetch(m_security, m_sources, {"quote-csv"}, m_bases, TransferLimits{2s, 5s}, 1'320'422'400, &cancel);
    giveUp.join();
    ASSERT_EQ(waited.attempts.size(), 1u);
    EXPECT_EQ(waited.attempts[0].error, "given up");
    EXPECT_FALSE(waited.ok());
    EXPECT_EQ(m_sim.Stats().requests, 0);
}

// A server of our own for the answers the simulator does not give.
class QuoteSourceRouterServerTest : public QuoteSourceRouterTest {
protected:
    ~QuoteSourceRouterServerTest() override { m_server.stop(); }

    // Answers every request with the first `sent` bytes of `body`, announced
    // whole in Content-Length, and then hangs up.
    void ServeCutShort(const std::string& body, std::size_t sent)
    {
        m_server.server().Get(".*", [body, sent](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(body.size(), "text/plain",
                                     [body, sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         if (offset == 0)
                                             sink.write(body.data(), sent);
                                         return false;
                                     });
        });
        m_server.start();
    }

    std::string ServerBase() const { return "http://" + m_server.hostPort(); }

    testing_support::LocalHttpServer m_server;
};

TEST_F(QuoteSourceRouterServerTest, AnAnswerCutShortIsNoQuoteAndTheNextSourceIsAsked)
{
    const std::string csv = "Symbol,Date,Time,Close\r\nYSI.US,2011-11-04,17:00:00,123.45\r\n";
    ServeCutShort(csv, csv.size() - 3);  // "...,123.4"
    m_bases["quote-csv"] = ServerBase();

    const QuoteFetchResult result = Fetch({"quote-csv", "chart-json"});
    ASSERT_TRUE(result.ok()) << result.FailureSummary();
    EXPECT_EQ(result.sourceId, "chart-json");
    EXPECT_DOUBLE_EQ(result.quote->quote.last, ExpectedLast());
    ASSERT_EQ(result.attempts.size(), 2u);
    EXPECT_EQ(result.attempts[0].result, SourceAttempt::Result::Failed);
    EXPECT_FALSE(result.attempts[0].cannotConnect);
    EXPECT_NE(result.attempts[0].error.find("broke off"), std::string::npos) << result.attempts[0].error;
}

TEST_F(QuoteSourceRouterServerTest, APageLayoutStillReadsWhatArrived)
{
    // The simulator's page, its last bytes (past every field) never sent.
    const HttpResponse whole = PerformHttpGet(
        {"http://" + m_sim.HostPort() + "/detail/stock_quote?Symbol=YSI", {}, 0, 2s, 5s, 1u << 20, nullptr});
    ASSERT_EQ(whole.outcome, HttpResponse::Outcome::Answered);
    ASSERT_GT(whole.body.size(), 100u);
    ServeCutShort(whole.body, whole.body.size() - 20);
    m_bases["msn-money"] = ServerBase();

    const QuoteFetchResult result = Fetch({"msn-money", "chart-json"});
    ASSERT_TRUE(result.ok()) << result.FailureSummary();
    EXPECT_EQ(result.sourceId, "msn-money");
    EXPECT_DOUBLE_EQ(result.quote->quote.last, ExpectedLast());
}

TEST_F(QuoteSourceRouterServerTest, RetryAfterWaitsAtMostTheLongestBackOffAndZeroIsNoWait)
{
    std::string retryAfter;
    m_server.server().Get(".*", [&retryAfter](const httplib::Request&, httplib::Response& res) {
        res.status = 429;
        res.set_header("Retry-After", retryAfter);
        res.set_content("slow down", "text/plain");
    });
    m_server.start();
    m_bases["chart-json"] = ServerBase();

    struct Case {
        std::string header;
        std::chrono::seconds wait;
    };
    const Case cases[] = {
        {"99999999999", CQuoteSourceRouter::kMaxBackOff},
        {"Fri, 31 Dec 9999 23:59:59 GMT", CQuoteSourceRouter::kMaxBackOff},
        {"600", 600s},
        {"0", 0s},
        {"Sun, 06 Nov 1994 08:49:37 GMT", 0s},  // already past
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        m_router.Reset();
        retryAfter = c.header;
        const QuoteFetchResult result = Fetch({"chart-json"});
        ASSERT_EQ(result.attempts.size(), 1u);
        EXPECT_EQ(result.attempts[0].result, SourceAttempt::Result::Failed);
        EXPECT_EQ(m_router.BackOffRemaining("chart-json"), c.wait);
        // No wait means the very next fetch asks it again.
        if (c.wait == 0s)
            EXPECT_EQ(Fetch({"chart-json"}).attempts[0].result, SourceAttempt::Result::Failed);
        else
            EXPECT_EQ(Fetch({"chart-json"}).attempts[0].result, SourceAttempt::Result::Skipped);
    }
    EXPECT_EQ(CQuoteSourceRouter::kMaxBackOff, 15min);
}

TEST_F(QuoteSourceRouterServerTest, ARedirectRefusedForItsSchemeSaysWhereItLed)
{
    std::atomic<int> status{0};
    m_server.server().Get(".*", [&status](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_header("Location", "ftp://quotes:secret@127.0.0.1:2121/ysi.csv");
    });
    m_server.start();
    m_bases["chart-json"] = ServerBase();

    // Every redirect status, temporary or permanent.
    for (const int redirect : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(redirect);
        status = redirect;
        m_router.Reset();
        const QuoteFetchResult result = Fetch({"chart-json", "quote-csv"});
        ASSERT_TRUE(result.ok()) << result.FailureSummary();
        EXPECT_EQ(result.sourceId, "quote-csv");
        const SourceAttempt& refused = result.attempts.at(0);
        EXPECT_FALSE(refused.cannotConnect);
        EXPECT_EQ(refused.error.find("cannot reach"), std::string::npos) << refused.error;
        EXPECT_NE(refused.error.find("redirect"), std::string::npos) << refused.error;
        EXPECT_NE(refused.error.find("ftp://127.0.0.1:2121/ysi.csv"), std::string::npos) << refused.error;
        EXPECT_EQ(refused.error.find("secret"), std::string::npos) << refused.error;
        EXPECT_FALSE(result.AnyCannotConnect());
    }
}

// quorelle-quote, run in-process.
class QuoteCommandTest : public QuoteSourceRouterTest {
protected:
    ~QuoteCommandTest() override
    {
        CQuoteService::Instance().SetOrderOverride({});
        CQuoteService::Instance().SetBaseOverrides({});
        CQuoteService::Instance().Reload();
    }
    int Run(const std::vector<std::string>& arguments)
    {
        QuoteCommandLine line;
        std::string error;
        if (!ParseQuoteCommandLine(arguments, line, error)) {
            m_err = error;
            return kBadUsage;
        }
        std::ostringstream out, err;
        const int status = RunQuoteCommand(line, out, err);
        m_out = out.str();
        m_err = err.str();
        return status;
    }
    std::string m_out, m_err;
    testing_support::TempDir m_dir;
};

TEST_F(QuoteCommandTest, PrintsOneJsonLinePerSymbolAndTellsByItsStatus)
{
    const std::string host = "chart-json=http://" + m_sim.HostPort();
    EXPECT_EQ(Run({"--source", "chart-json", "--host", host, "YSI"}), kAllQuoted) << m_err;
    const QJsonObject quote = QJsonDocument::fromJson(QByteArray::fromStdString(m_out)).object();
    EXPECT_TRUE(quote["ok"].toBool());
    EXPECT_EQ(quote["source"].toString(), "chart-json");
    EXPECT_EQ(quote["company"].toString(), "Yarrow Shipping Industries Inc");
    EXPECT_EQ(quote["last"].toDouble(), ExpectedLast());  // exactly: numbers read back unchanged
    EXPECT_TRUE(quote["quoteTime"].isDouble());

    EXPECT_EQ(Run({"--source", "chart-json", "--host", host, "YSI", "ZZZQ"}), kSomeNotQuoted);
    EXPECT_NE(m_out.find("\"error\":\"chart-json: "), std::string::npos) << m_out;

    EXPECT_EQ(Run({"--source", "nosuch", "YSI"}), kBadUsage);
    EXPECT_EQ(Run({"--host", "chart-json", "YSI"}), kBadUsage);
    EXPECT_EQ(Run({"--country"}), kBadUsage);
    EXPECT_EQ(Run({}), kBadUsage);
}

TEST_F(QuoteCommandTest, BadDefinitionsAreBadUsageAndListingNamesTheBuiltIns)
{
    const std::string broken = m_dir.write("broken.json", "{\"sources\": [ {\"id\": ").string();
    EXPECT_EQ(Run({"--sources", broken, "YSI"}), kBadUsage);
    EXPECT_NE(m_err.find("broken.json"), std::string::npos) << m_err;

    CQuoteService::Instance().Reload();
    EXPECT_EQ(Run({"--list-sources"}), kAllQuoted);
    for (const char* id : {"\"msn-money\"", "\"cnn-money\"", "\"chart-json\"", "\"quote-csv\""})
        EXPECT_NE(m_out.find(id), std::string::npos) << id;
}

}  // namespace
