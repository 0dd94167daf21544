/*
 * Checks that ParseCommandLine sets the demo, demo-data and screenshot options from both
 * "--screenshot value" and "--screenshot=value" forms, keeps leftover arguments as parameters, and
 * reports an error for a screenshot option without a value or an unknown option.
 */
#include "program/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

CommandLine parse(std::vector<std::string> args)
{
    // The program name goes first, in argv[0]'s place, so the parser sees only the options after
    // it.
    args.insert(args.begin(), "derevozira");
    std::vector<char *> argv;
    // The pointers point into the strings of args, which lives until ParseCommandLine returns.
    for (std::string &arg : args)
        argv.push_back(arg.data());
    return ParseCommandLine(int(argv.size()), argv.data());
}

TEST(CommandLine, DemoOptions)
{
    const CommandLine demo = parse({"--demo", "--screenshot", "/tmp/a.png"});
    EXPECT_TRUE(demo.demo);
    EXPECT_FALSE(demo.demoData);
    EXPECT_EQ(demo.screenshot, QStringLiteral("/tmp/a.png"));
    EXPECT_TRUE(demo.error.isEmpty());

    const CommandLine data = parse({"--demo-data", "--screenshot=b.png", "DEMO2.db"});
    EXPECT_FALSE(data.demo);
    EXPECT_TRUE(data.demoData);
    EXPECT_EQ(data.screenshot, QStringLiteral("b.png"));
    EXPECT_EQ(data.parameters, QStringList{QStringLiteral("DEMO2.db")});

    EXPECT_FALSE(parse({"--screenshot"}).error.isEmpty());
    EXPECT_FALSE(parse({"--demos"}).error.isEmpty());
    EXPECT_FALSE(parse({}).demo); // a real office's start is not the demo
}

} // namespace
