#include "protocol/KeyboardCommands.h"

#include "protocol/KeyboardReports.h"

namespace keyloom {

bool QueryFirmwareVersion(HidDevice& device, int32_t& firmwareVersion) {
  if (!device.IsOpen()) return false;
  KeyboardReport report = FirmwareQueryReport();
  if (!device.SetFeature(report.data())) return false;
  // The reply comes back in the same buffer; byte 0 still names report 7.
  if (!device.GetFeature(report.data())) return false;
  firmwareVersion = DecodeFirmwareReply(report);
  return true;
}

}  // namespace keyloom
