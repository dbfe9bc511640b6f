// The HTTP client's worker thread and its shutdown.
#include "platform/http_client.h"

#include <gtest/gtest.h>

#include <memory>

using platform::HttpClient;

// A client put away while its worker is still going to sleep must wake it: a stop signal sent between the
// worker's look at its queue and its wait would otherwise be lost, and the destructor would wait for ever
// (a hang here fails the test by the runner's timeout). Many short-lived clients make that window likely.
TEST(HttpClientShutdown, AClientPutAwayAtOnceAlwaysStopsItsWorker) {
    for (int i = 0; i < 5000; ++i) {
        auto client = std::make_unique<HttpClient>();
        ASSERT_EQ(client->InFlight(), 0u);
        client.reset();
    }
}
