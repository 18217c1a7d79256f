#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "platform/linux/SampleDescriptors.h"
#include "platform/linux/ReportDescriptor.h"

namespace keyloom::platform {
namespace {

// A usage that carries its own page, and a push/pop around a report size.
const std::vector<uint8_t> kExtendedUsage = {
    0x0B, 0x01, 0x00, 0x0C, 0x00, 0xA1, 0x01, 0x75, 0x08, 0xA4, 0x75, 0x01, 0xB4, 0x95, 0x03,
    0x81, 0x02, 0xC0};

struct DescriptorCase {
  const char* name;
  std::vector<uint8_t> descriptor;
  std::vector<HidCaps> expected;
};

std::ostream& operator<<(std::ostream& out, const DescriptorCase& c) { return out << c.name; }

class ParseTopLevelCollectionsTest : public ::testing::TestWithParam<DescriptorCase> {};

TEST_P(ParseTopLevelCollectionsTest, GivesOneCapabilityRecordPerTopLevelCollection) {
  const DescriptorCase& c = GetParam();
  const auto collections = ParseTopLevelCollections(c.descriptor.data(), c.descriptor.size());
  ASSERT_EQ(collections.size(), c.expected.size());
  for (size_t i = 0; i < collections.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(collections[i].usagePage, c.expected[i].usagePage);
    EXPECT_EQ(collections[i].usage, c.expected[i].usage);
    EXPECT_EQ(collections[i].inputReportByteLength, c.expected[i].inputReportByteLength);
    EXPECT_EQ(collections[i].outputReportByteLength, c.expected[i].outputReportByteLength);
    EXPECT_EQ(collections[i].featureReportByteLength, c.expected[i].featureReportByteLength);
  }
}

std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Descriptors, ParseTopLevelCollectionsTest,
    ::testing::Values(
        DescriptorCase{"BootKeyboardIsOneCollection", kBootKeyboard, {HidCaps{6, 0x01, 9, 2, 0}}},
        DescriptorCase{"MediaAndVendorAreTwoCollections",
                       kCommandInterface,
                       {HidCaps{1, 0x0C, 3, 0, 0}, HidCaps{1, 0xFF00, 0, 8, 8}}},
        DescriptorCase{"FourByteUsageCarriesItsPage", kExtendedUsage, {HidCaps{1, 0x0C, 4, 0, 0}}},
        DescriptorCase{"TruncatedDescriptorKeepsWhatWasRead", Truncated(kCommandInterface, 36),
                       {HidCaps{1, 0x0C, 3, 0, 0}, HidCaps{1, 0xFF00, 0, 0, 0}}},
        DescriptorCase{"EmptyDescriptorHasNoCollections", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace keyloom::platform
