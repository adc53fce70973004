// CGdkLostDisplay::LostReason: GDK's four last messages before its _exit(1)
// give the system's text of the error; anything else, or another domain's,
// is no lost display.
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "platform/gdk_lost_display.h"

namespace {

struct CMessageCase {
    const char* domain;
    const char* message;
    std::string reason;
};

using LostReason = testing::TestWithParam<CMessageCase>;

TEST_P(LostReason, NamesTheErrorOfGdksLastMessagesOnly)
{
    const CMessageCase& row = GetParam();
    EXPECT_EQ(CGdkLostDisplay::LostReason(row.domain, row.message), row.reason)
        << row.domain << ": " << row.message;
}

INSTANTIATE_TEST_SUITE_P(
    GdkMessages, LostReason,
    testing::Values(
        CMessageCase{"Gdk", "Error reading events from display: Broken pipe", "Broken pipe"},
        CMessageCase{"Gdk", "Error reading events from display: Connection reset by peer",
                     "Connection reset by peer"},
        CMessageCase{"Gdk", "Error flushing display: Broken pipe", "Broken pipe"},
        CMessageCase{"Gdk", "Error 71 (Protocol error) dispatching to Wayland display.",
                     "Protocol error"},
        CMessageCase{"Gdk", "Lost connection to Wayland compositor.", std::strerror(EPIPE)},
        // Not a lost display: another of GDK's messages, the same text from
        // another domain, a message cut short.
        CMessageCase{"Gdk", "Failed to get monitor geometry", ""},
        CMessageCase{"Gtk", "Error reading events from display: Broken pipe", ""},
        CMessageCase{"Gdk", "Error reading events from display: ", ""},
        CMessageCase{"Gdk", "Error 71 () dispatching to Wayland display.", ""}));

}  // namespace
