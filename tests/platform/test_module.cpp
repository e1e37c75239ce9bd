// Stands in for a driver: one exported C entry point.
extern "C" __attribute__((visibility("default"))) int mirabo_test_twice_plus_one(int x)
{
    return 2 * x + 1;
}
