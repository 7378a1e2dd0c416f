// The guide the program ships: every page of the catalogue and every command of the tool has
// its entry in the table of contents and its section.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <regex>

#include "cli/Cli.h"
#include "pages/Catalogue.h"

namespace {

// Reads the whole guide named by the build-time macro as raw bytes; a file that cannot be opened
// gives empty text, which Split turns into empty parts.
std::string Guide() {
  std::ifstream in(ZORVAN_GUIDE_FILE, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct Parts {
  std::string toc, body;
};

Parts Split(const std::string& guide) {
  const auto from = guide.find("<!-- toc -->"), to = guide.find("<!-- /toc -->");
  if (from == std::string::npos || to == std::string::npos || to < from) return {};
  // The contents run from the opening marker up to, but not including, the closing one, and the
  // body is everything from the closing marker on. If either marker is missing, or they come out
  // of order, both parts are empty.
  return {guide.substr(from, to - from), guide.substr(to)};
}

}  // namespace

TEST(Guide, EveryPageHasItsEntryAndSection) {
  const Parts guide = Split(Guide());
  ASSERT_FALSE(guide.toc.empty()) << "no table of contents in " << ZORVAN_GUIDE_FILE;
  for (const zorvan::TPageEntry& page : zorvan::PageCatalogue().pages) {
    const std::string name = page.name;
    EXPECT_NE(guide.toc.find("<a href=\"#" + name + "\">" + page.caption + "</a>"), std::string::npos) << name;
    EXPECT_NE(guide.body.find("<a name=\"" + name + "\"></a>"), std::string::npos) << name;
  }
}

TEST(Guide, EveryToolCommandHasItsEntryAndSection) {
  const Parts guide = Split(Guide());
  ASSERT_FALSE(guide.toc.empty());
  for (const std::string& command : zorvan::CliCommands()) {
    // Command anchors carry a "cli-" prefix, and the link text must name the tool followed by the
    // command.
    EXPECT_NE(guide.toc.find("<a href=\"#cli-" + command + "\">zorvan-cli " + command + "</a>"), std::string::npos)
        << command;
    EXPECT_NE(guide.body.find("<a name=\"cli-" + command + "\"></a>"), std::string::npos) << command;
  }
}

TEST(Guide, EveryEntryOfTheContentsLeadsToASection) {
  const Parts guide = Split(Guide());
  const std::regex link("href=\"#([^\"]+)\"");
  // An empty or link-less contents fails here, since the loop below would otherwise check nothing
  // and pass.
  EXPECT_NE(guide.toc.find("href=\"#"), std::string::npos);
  for (auto it = std::sregex_iterator(guide.toc.begin(), guide.toc.end(), link); it != std::sregex_iterator(); ++it) {
    EXPECT_NE(guide.body.find("<a name=\"" + (*it)[1].str() + "\"></a>"), std::string::npos) << (*it)[1];
  }
}

TEST(Guide, EveryListedCommandIsOneTheToolRuns) {
  for (const std::string& command : zorvan::CliCommands()) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // An argument no command takes (a line end) stops each at its own usage check, before any port.
    zorvan::RunCli({command, "bad\nargument"});
    ::testing::internal::GetCapturedStdout();
    // Stdout is captured only to keep the run quiet. The test relies on "unknown command"
    // appearing on stderr only when the tool does not recognise the command.
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("unknown command"), std::string::npos) << command << ": " << err;
  }
}
