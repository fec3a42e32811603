// The real-time clock: the host's local time, or virtual time that starts at a given moment and
// moves only with the machine's own time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bevel::machine {

struct CivilTime {
  int year = 2000, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  friend bool operator==(const CivilTime&, const CivilTime&) = default;
};

// "HH:MM:SS" with an optional " MM-DD-YYYY"; without a date, `date_from` gives it.
std::optional<CivilTime> ParseCivilTime(std::string_view text, const CivilTime& date_from = {});
std::string TimeText(const CivilTime& t);  // "HH:MM:SS"
std::string DateText(const CivilTime& t);  // "MM-DD-YYYY"
CivilTime HostLocalTime();

class MachineClock {
 public:
  // Virtual time: `start` at machine time `now_us`.
  void SetVirtual(const CivilTime& start, std::uint64_t now_us);
  void UseHost() { virtual_ = false; }
  bool is_virtual() const { return virtual_; }

  CivilTime Now(std::uint64_t now_us) const;
  // Machine time at which the time of day next moves on to a new second.
  std::uint64_t NextSecondAt(std::uint64_t now_us) const;

 private:
  bool virtual_ = false;
  std::int64_t start_seconds_ = 0;  // seconds since 1970 of the virtual start (as civil time)
  std::uint64_t start_us_ = 0;
};

}  // namespace bevel::machine
