// The README's section on the simulated devices is the one the device facts
// write (vqsimDeviceFactsText), so the two cannot disagree. On a difference
// the text the facts write is left in readme-devices.md beside the test
// program, to be copied between the README's markers.
#include <gtest/gtest.h>

#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vqsim.h"

namespace {

const char kBegin[] = "<!-- device facts: begin -->\n";
const char kEnd[] = "<!-- device facts: end -->";

TEST(ReadmeDevices, SectionIsTheOneTheDeviceFactsWrite) {
    std::vector<char> buffer(size_t(vqsimDeviceFactsText(nullptr, 0)));
    ASSERT_GT(buffer.size(), 1u);
    ASSERT_EQ(vqsimDeviceFactsText(buffer.data(), int32(buffer.size())), int32(buffer.size()));
    const std::string facts(buffer.data());

    std::ifstream in(VQ_SOURCE_DIR "/README.md", std::ios::binary);
    ASSERT_TRUE(in) << "cannot read " VQ_SOURCE_DIR "/README.md";
    std::stringstream readme;
    readme << in.rdbuf();
    const std::string text = readme.str();
    const size_t begin = text.find(kBegin), end = text.find(kEnd);
    ASSERT_NE(begin, std::string::npos) << "README.md has no line " << kBegin;
    ASSERT_NE(end, std::string::npos) << "README.md has no line " << kEnd;
    const std::string section = text.substr(begin + sizeof kBegin - 1, end - begin - (sizeof kBegin - 1));
    if (section != facts) {
        std::ofstream("readme-devices.md", std::ios::binary) << facts;
        ADD_FAILURE() << "README.md's device section differs from the device facts; the facts' text is in "
                         "build/bin/readme-devices.md:\n"
                      << facts;
    }
}

}  // namespace
