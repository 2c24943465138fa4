// Clicks Add QR Code COUNT times on a machine, as far as the settings file sees it: each click
// reads the job counter of [Pirelon] in C:\Pirelon.ini and writes the next number, through the
// machine's private-profile functions. A pause after each click leaves the file free between
// them, as a user's clicks do. Ends with 1, the error on its error output, when a write fails.
//   job_counter_clicks ROOT COUNT
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/machine.h"
#include "platform/profile.h"
#include "platform/winerror.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  machine::SetRoot(argv[1]);
  for (int click = std::atoi(argv[2]); click > 0; --click) {
    const UINT counter = GetPrivateProfileIntW(u"Pirelon", u"QRCODE", 0, u"C:\\Pirelon.ini");
    const std::string next = std::to_string(counter + 1);
    if (!WritePrivateProfileStringW(u"Pirelon", u"QRCODE", std::u16string(next.begin(), next.end()).c_str(),
                                    u"C:\\Pirelon.ini")) {
      std::fprintf(stderr, "job_counter_clicks: a write failed with error %u\n", GetLastError());
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return 0;
}
