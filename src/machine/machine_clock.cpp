/*
 * Turns civil times to and from text and a plain count of seconds, and tells the time of day
 * either from the host's clock or from a virtual start. Virtual time is kept as a pair, the start
 * in seconds and the machine time at which it was set, and each later reading adds the whole
 * seconds elapsed since then. Now and NextSecondAt must round that elapsed time alike, so that a
 * wait until the second's result finds a new time in the first.
 */
#include "machine/machine_clock.hpp"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace bevel::machine {

namespace {

// Checking the digits first keeps out the minus sign that from_chars would accept; `out` is
// untouched on failure.
bool ReadNumber(std::string_view text, std::size_t at, std::size_t digits, int& out) {
  if (at + digits > text.size()) return false;
  for (std::size_t i = at; i < at + digits; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  std::from_chars(text.data() + at, text.data() + at + digits, out);
  return true;
}

// No time zone is applied: the fields are counted as if they were UTC, and FromSeconds reverses
// that exactly.
std::int64_t ToSeconds(const CivilTime& t) {
  using namespace std::chrono;
  const sys_days days{year{t.year} / month{static_cast<unsigned>(t.month)} /
                      day{static_cast<unsigned>(t.day)}};
  return static_cast<std::int64_t>(days.time_since_epoch().count()) * 86400 + t.hour * 3600 +
         t.minute * 60 + t.second;
}

CivilTime FromSeconds(std::int64_t s) {
  using namespace std::chrono;
  std::int64_t days = s / 86400;
  std::int64_t rest = s % 86400;
  // Division truncates toward zero, so a moment before 1970 needs a borrowed day: -1 gives day 0,
  // rest -1, which becomes day -1, 23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  const year_month_day ymd{sys_days{std::chrono::days{days}}};
  return CivilTime{static_cast<int>(ymd.year()),
                   static_cast<int>(static_cast<unsigned>(ymd.month())),
                   static_cast<int>(static_cast<unsigned>(ymd.day())),
                   static_cast<int>(rest / 3600),
                   static_cast<int>(rest / 60 % 60),
                   static_cast<int>(rest % 60)};
}

}  // namespace

std::optional<CivilTime> ParseCivilTime(std::string_view text, const CivilTime& date_from) {
  CivilTime t = date_from;
  // The length is settled before any indexing, so the fixed offsets below stay inside the text.
  if (text.size() != 8 && text.size() != 19) return std::nullopt;
  if (text[2] != ':' || text[5] != ':') return std::nullopt;
  if (!ReadNumber(text, 0, 2, t.hour) || !ReadNumber(text, 3, 2, t.minute) ||
      !ReadNumber(text, 6, 2, t.second))
    return std::nullopt;
  if (text.size() == 19) {
    if (text[8] != ' ' || text[11] != '-' || text[14] != '-') return std::nullopt;
    if (!ReadNumber(text, 9, 2, t.month) || !ReadNumber(text, 12, 2, t.day) ||
        !ReadNumber(text, 15, 4, t.year))
      return std::nullopt;
  }
  if (t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
  using namespace std::chrono;
  // A date taken from `date_from` is checked here too, so a bare time can fail because of it.
  const year_month_day ymd{year{t.year}, month{static_cast<unsigned>(t.month)},
                           day{static_cast<unsigned>(t.day)}};
  if (!ymd.ok() || t.year < 1980 || t.year > 2099) return std::nullopt;
  return t;
}

std::string TimeText(const CivilTime& t) {
  char buffer[16];
  // The remainders bound each field's width, so the text fits the buffer whatever the fields hold.
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", t.hour % 100, t.minute % 100,
                t.second % 100);
  return buffer;
}

std::string DateText(const CivilTime& t) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", t.month % 100, t.day % 100,
                t.year % 10000);
  return buffer;
}

CivilTime HostLocalTime() {
  // The clock NextSecondAt counts from: time() may read a coarser one that turns a few
  // milliseconds late, and a wait until the next second would then find the old one and wait a
  // whole second more.
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  return CivilTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                   local.tm_hour,        local.tm_min,     local.tm_sec};
}

void MachineClock::SetVirtual(const CivilTime& start, std::uint64_t now_us) {
  virtual_ = true;
  start_seconds_ = ToSeconds(start);
  start_us_ = now_us;
}

CivilTime MachineClock::Now(std::uint64_t now_us) const {
  if (!virtual_) return HostLocalTime();
  // A moment before the start counts as the start, as the unsigned difference would otherwise
  // wrap.
  const std::uint64_t elapsed = now_us >= start_us_ ? now_us - start_us_ : 0;
  return FromSeconds(start_seconds_ + static_cast<std::int64_t>(elapsed / 1000000));
}

std::uint64_t MachineClock::NextSecondAt(std::uint64_t now_us) const {
  if (virtual_) {
    const std::uint64_t elapsed = now_us >= start_us_ ? now_us - start_us_ : 0;
    // Seconds turn relative to the start: set at 500000, a call at 2700000 gives 3500000. On an
    // exact turn the result is a full second later, never `now_us` itself.
    return start_us_ + (elapsed / 1000000 + 1) * 1000000;
  }
  // The host's wall clock: the next whole second of real time.
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(since_epoch).count();
  // Between 1 and 1000000, so the result lies past `now_us`; only this distance carries over from
  // wall time to machine time.
  const auto to_next = 1000000 - (us % 1000000);
  return now_us + static_cast<std::uint64_t>(to_next);
}

}  // namespace bevel::machine
