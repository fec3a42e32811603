// bevel-saver: the default desktop's screen saver. A field of coloured stars flies out of the
// middle of the terminal's alternate screen until a key is pressed or the mouse moves (it asks
// the terminal for mouse reports), then the terminal is left exactly as it was found.
//
//   bevel-saver [--seconds N]   also end by itself after N seconds
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

volatile sig_atomic_t g_stop = 0;
volatile sig_atomic_t g_resized = 0;

void OnStop(int) {
  g_stop = 1;
}
void OnResize(int) {
  g_resized = 1;
}

void Write(const std::string& s) {
  std::size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, s.data() + done, s.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

struct Size {
  int columns = 80, rows = 25;
};

Size TerminalSize() {
  winsize w{};
  Size size;
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &w) == 0 && w.ws_col > 0 && w.ws_row > 0) {
    size.columns = w.ws_col;
    size.rows = w.ws_row;
  }
  return size;
}

// Holds the terminal in raw mode on the alternate screen with mouse reports, and puts it back.
class Screen {
 public:
  Screen() {
    have_termios_ = ::tcgetattr(STDIN_FILENO, &saved_) == 0;
    if (have_termios_) {
      termios raw = saved_;
      raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
      raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
      raw.c_cc[VMIN] = 0;
      raw.c_cc[VTIME] = 0;
      ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    // Alternate screen, no cursor, every mouse movement reported.
    Write("\x1b[?1049h\x1b[?25l\x1b[?1003h\x1b[?1006h\x1b[0m\x1b[2J");
  }
  ~Screen() {
    Write("\x1b[?1006l\x1b[?1003l\x1b[0m\x1b[2J\x1b[?25h\x1b[?1049l");
    if (have_termios_) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

 private:
  termios saved_{};
  bool have_termios_ = false;
};

struct Star {
  double x, y;    // from the centre, in cells
  double dx, dy;  // cells per frame
  int colour;
};

class Starfield {
 public:
  explicit Starfield(Size size) : size_(size), random_(20261222) {
    stars_.resize(static_cast<std::size_t>(size.columns * size.rows / 12 + 8));
    for (Star& s : stars_) Respawn(s, true);
  }

  std::string Frame() {
    std::string out;
    for (Star& s : stars_) {
      Erase(s, out);
      s.x += s.dx;
      s.y += s.dy;
      s.dx *= 1.06;
      s.dy *= 1.06;
      const int column = Column(s), row = Row(s);
      if (column < 1 || column > size_.columns || row < 1 || row > size_.rows) {
        Respawn(s, false);
        continue;
      }
      const double distance = std::hypot(s.x / 2.0, s.y);
      const char* glyph = distance < 4 ? "." : distance < 9 ? "+" : "*";
      const bool bright = distance >= 6;
      out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H\x1b[" +
             std::to_string((bright ? 90 : 30) + s.colour) + "m" + glyph;
    }
    out += Title();
    return out;
  }

 private:
  int Column(const Star& s) const {
    return static_cast<int>(std::lround(size_.columns / 2.0 + s.x));
  }
  int Row(const Star& s) const { return static_cast<int>(std::lround(size_.rows / 2.0 + s.y)); }

  void Erase(const Star& s, std::string& out) const {
    const int column = Column(s), row = Row(s);
    if (column < 1 || column > size_.columns || row < 1 || row > size_.rows) return;
    out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H ";
  }

  void Respawn(Star& s, bool anywhere) {
    std::uniform_real_distribution<double> angle(0, 6.283185307179586);
    std::uniform_real_distribution<double> speed(0.05, 0.25);
    std::uniform_int_distribution<int> colour(1, 7);
    const double a = angle(random_);
    const double v = speed(random_);
    s.x = 0;
    s.y = 0;
    s.dx = std::cos(a) * v * 2.0;  // cells are twice as high as wide
    s.dy = std::sin(a) * v;
    s.colour = colour(random_);
    if (anywhere) {
      std::uniform_int_distribution<int> steps(0, 40);
      for (int i = steps(random_); i > 0; --i) {
        s.x += s.dx;
        s.y += s.dy;
        s.dx *= 1.06;
        s.dy *= 1.06;
      }
    }
  }

  // A slowly wandering name, so the screen never burns in one place.
  std::string Title() {
    static const std::string kName = "B E V E L";
    ++tick_;
    const int width = static_cast<int>(kName.size());
    const int column =
        1 + static_cast<int>((std::sin(tick_ / 97.0) + 1) / 2 * std::max(0, size_.columns - width));
    const int row =
        1 + static_cast<int>((std::cos(tick_ / 61.0) + 1) / 2 * std::max(0, size_.rows - 1));
    std::string out;
    if (title_row_ > 0)
      out += "\x1b[" + std::to_string(title_row_) + ";" + std::to_string(title_column_) + "H" +
             std::string(kName.size(), ' ');
    title_row_ = row;
    title_column_ = column;
    out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H\x1b[1;96m" + kName +
           "\x1b[0m";
    return out;
  }

  Size size_;
  std::mt19937 random_;
  std::vector<Star> stars_;
  long tick_ = 0;
  int title_row_ = 0, title_column_ = 0;
};

int Usage() {
  std::fprintf(stderr, "usage: bevel-saver [--seconds N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  double limit_seconds = -1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      char* end = nullptr;
      limit_seconds = std::strtod(argv[++i], &end);
      if (end == argv[i] || *end != '\0' || limit_seconds < 0) return Usage();
    } else {
      return Usage();
    }
  }
  struct sigaction stop {};
  stop.sa_handler = OnStop;
  sigaction(SIGTERM, &stop, nullptr);
  sigaction(SIGHUP, &stop, nullptr);
  sigaction(SIGINT, &stop, nullptr);
  struct sigaction resize {};
  resize.sa_handler = OnResize;
  sigaction(SIGWINCH, &resize, nullptr);

  constexpr int kFrameMs = 60;
  Screen screen;
  Starfield field(TerminalSize());
  for (long frame = 0; !g_stop; ++frame) {
    if (limit_seconds >= 0 && frame * kFrameMs >= limit_seconds * 1000) break;
    if (g_resized) {
      g_resized = 0;
      Write("\x1b[0m\x1b[2J");
      field = Starfield(TerminalSize());
    }
    Write(field.Frame());
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&input, 1, kFrameMs);
    if (ready > 0) {
      char buffer[64];
      // Any key or any mouse report ends the saver; end of input does too.
      if (::read(STDIN_FILENO, buffer, sizeof buffer) >= 0) break;
    }
  }
  return 0;
}
