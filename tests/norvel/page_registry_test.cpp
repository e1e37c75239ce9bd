/*
 * Checks the order in which registered page providers come back: by order number, with equal
 * numbers kept in registration order.
 */
#include <gtest/gtest.h>

#include "norvel/page_registry.h"

namespace {

template <int N> int32_t provider(NCCHANNEL, void*)
{
    return N;
}

TEST(PageRegistry, CallOrderByOrderNumberThenRegistration)
{
    ASSERT_TRUE(mirabo::norvel::registerProvider(5, provider<5>));
    ASSERT_TRUE(mirabo::norvel::registerProvider(4, provider<4>));
    // The expected list puts order 0 after 5 and before the provider later registered with 32. So
    // 0 does not sort as the lowest number.
    ASSERT_TRUE(mirabo::norvel::registerProvider(0, provider<32>));
    ASSERT_TRUE(mirabo::norvel::registerProvider(32, provider<33>));
    ASSERT_TRUE(mirabo::norvel::registerProvider(4, provider<41>));
    const std::vector<NCPAGEPROVIDER> expected
        = {provider<4>, provider<41>, provider<5>, provider<32>, provider<33>};
    EXPECT_EQ(mirabo::norvel::providersInCallOrder(), expected);
}

}  // namespace
