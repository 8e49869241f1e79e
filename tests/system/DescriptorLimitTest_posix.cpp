// The command line's descriptors: the soft limit raised to what a folder run uses, within the
// hard limit, and a higher one left alone.
#include "ChildProcess.h"
#include "DescriptorLimit.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/resource.h>

namespace {

TEST(DescriptorLimit, RaisesTheSoftLimitWithinTheHardOne)
{
    struct Case
    {
        rlim_t soft, hard, raised;
    };
    rlimit own{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &own), 0);
    for (const Case &tried : {Case{64, 4096, 4096}, Case{1024, 20000, 8192}, Case{10000, 10000, 10000},
                              Case{64, 64, 64}}) {
        if (own.rlim_max != RLIM_INFINITY && own.rlim_max < tried.hard)
            continue;
        SCOPED_TRACE(std::to_string(tried.soft) + " of " + std::to_string(tried.hard));
        // In a child: the limits of the tests' own process stay.
        const std::string raised = RunInChild([&] {
            const rlimit lowered{tried.soft, tried.hard};
            if (::setrlimit(RLIMIT_NOFILE, &lowered) != 0)
                return std::string("cannot lower");
            RaiseDescriptorLimit();
            rlimit now{};
            ::getrlimit(RLIMIT_NOFILE, &now);
            return std::to_string(now.rlim_cur) + " of " + std::to_string(now.rlim_max);
        });
        EXPECT_EQ(raised, std::to_string(tried.raised) + " of " + std::to_string(tried.hard));
    }
}

} // namespace
