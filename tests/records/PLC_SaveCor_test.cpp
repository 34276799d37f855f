// The axis compensation tables through the exports: function 181 point by
// point, the four files compared with their expected text, the blanks and
// signs of the numbers, the writes the host refuses or fails and the piece
// written again as built, a point abandoned, grids too wide for the head
// refused with a message, and grids the tables cannot hold.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "records/PLC_SaveCorTar.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/N_VERRE.h"
#include "shared/N_VISPLC.h"

namespace {

using plc::kColonneCorMax;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const char* const kFiles[4] = {"\\KELVO.CNC\\LAV\\MACRO\\CORXACNEW", "\\KELVO.CNC\\LAV\\MACRO\\CORYACNEW",
                               "\\KELVO.CNC\\LAV\\MACRO\\CORWACNEW", "\\KELVO.CNC\\LAV\\MACRO\\CORGACNEW"};

// Lines joined with CR LF after each.
std::string lines(const std::vector<std::string>& l) {
  std::string s;
  for (const auto& x : l) s += x + "\r\n";
  return s;
}

// The A line of a grid, each number as printf gives it with three decimals.
std::string a_line(int columns, double lo, double hi, double start, double step) {
  auto num = [](double v, bool sign) {
    char b[64];
    std::snprintf(b, sizeof b, sign ? "%+.3f" : "%.3f", v);
    return std::string(b);
  };
  std::string s = "A" + std::string(17, ' ') + num(lo - 1.0, false);
  for (int k = 0; k < columns; ++k) s += ",   " + num(start + k * step, true);
  return s + ",    " + num(hi + 1.0, true) + ",   " + num(hi + 2.0, true);
}

struct Point {
  double row;  // QuotaRigaCor
  double x, y, w;
};

struct SaveCor : Plc {
  void SetUp() override {
    Plc::SetUp();
    h.force(named("IngressoMacchinaAccesa"), 1);
    h.scans(2);
    h.set_var(5088, 1.0);
    h.set(plc::AxisCorrectionRun, true);
  }
  void grid(double a, double b, double start, double step, double hi, double lo) {
    h.set_var(5749, a);
    h.set_var(5750, b);
    h.set_var(5745, start);
    h.set_var(5858, step);
    h.axes.calibrated[7] = {hi, lo};
  }
  // One function 181 at point (col, row), scanned until the point is saved;
  // the CNC is held all the while.
  void point(int col, int row, const Point& p, int max_scans = 400) {
    h.set_var(5860, col);
    h.set_var(5861, row);
    h.set_var(5863, p.row);
    h.set_var(5867, p.x);
    h.set_var(5868, p.y);
    h.set_var(5869, p.w);
    h.set(plc::CicloAttivo, int16_t{1});
    h.function_a(181);
    h.scan();
    ASSERT_TRUE(h.get(plc::SalvataggioCorrezioniInCorso));
    for (int k = 0; k < max_scans && h.get(plc::SalvataggioCorrezioniInCorso); ++k) {
      EXPECT_FALSE(h.get(plc::ConsensoCnc));
      h.scan();
    }
    ASSERT_FALSE(h.get(plc::SalvataggioCorrezioniInCorso)) << "point " << col << "," << row << " never saved";
  }
  // Function 181 at a point, without waiting for it.
  void start(int col, int row) {
    h.set_var(5860, col);
    h.set_var(5861, row);
    h.set(plc::CicloAttivo, int16_t{1});
    h.function_a(181);
  }
  // Scans until the n-th write of the tables has been made (the host may
  // still be busy with it).
  void until_write(size_t n) {
    for (int k = 0; k < 100 && h.count("IOPLCWriteFile") < n; ++k) h.scan();
    ASSERT_EQ(h.count("IOPLCWriteFile"), n);
  }
  void until_free() {
    for (int k = 0; k < 100 && h.get(plc::IoplcOccupato) != 0; ++k) h.scan();
  }
  std::string file(int n) {
    std::ifstream f(h.files.host_path(kFiles[n - 1]), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
};

TEST_F(SaveCor, WorkedGridGivesTheFourTables) {
  grid(3, 2, 100, 10, 1505, -5);
  const double rows[2] = {50, 1000};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) {
      const double k = r * 3 + c + 1;
      point(c, r, {rows[r], k / 1000, -k / 100, 0.0});
    }
  const std::string a = "A                 -6.000,   +100.000,   +110.000,   +120.000,    +1506.000,   +1507.000";
  EXPECT_EQ(file(1), lines({"{COR='FILXAC' TYP='X/CA'}", "#", a, "#",
                            "C     +50.000,      +0.001,    +0.001,    +0.002,    +0.003,     +0.003,     +0.000",
                            "C     +1000.000,    +0.004,    +0.004,    +0.005,    +0.006,     +0.006,     +0.000",
                            "#"}));
  const std::vector<std::string> y = {"C     +50.000,      -0.010,    -0.010,    -0.020,    -0.030,     -0.030,     +0.000",
                                      "C     +1000.000,    -0.040,    -0.040,    -0.050,    -0.060,     -0.060,     +0.000",
                                      "#"};
  EXPECT_EQ(file(2), lines({"{COR='FILYAC' TYP='Y/CA'}", "#", a, "#", y[0], y[1], y[2]}));
  EXPECT_EQ(file(3), lines({"{COR='FILWAC' TYP='W/CA'}", "#", a, "#",
                            "C     +50.000,      +0.000,    +0.000,    +0.000,    +0.000,     +0.000,     +0.000",
                            "C     +1000.000,    +0.000,    +0.000,    +0.000,    +0.000,     +0.000,     +0.000",
                            "#"}));
  EXPECT_EQ(file(4), lines({"{COR='FILGAC' TYP='g/CA'}", "#", a, "#", y[0], y[1], y[2]}));
  // The first point wrote the head line anew, then appended; one write a
  // call, one table after the other.
  const auto writes = h.calls_named("IOPLCWriteFile");
  ASSERT_EQ(writes.size(), 4u * (5 + 5));
  EXPECT_EQ(writes[0].i(1), 1);
  for (size_t k = 1; k < 5; ++k) EXPECT_EQ(writes[k].i(1), 3);
  EXPECT_EQ(writes[5].text(0), kFiles[1]);
}

// Grids of two and three columns, rows on both sides of 100, a negative
// HI, and zero and negative cells.
TEST_F(SaveCor, BlanksAndSignsOfAGrid) {
  struct Case {
    const char* name;
    double a;
    double hi, lo, start, step;
    std::vector<Point> points;  // row by row
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"two columns",
       2, -20, -100, 0, 5,
       {{50, 0.0, 0, 0}, {50, -0.0, 0, 0}, {99.9999, -0.0004, 0, 0}, {99.9999, 2.0, 0, 0},
        {100, -1.5, 0, 0}, {100, 0.0006, 0, 0}, {-120, 12.3456, 0, 0}, {-120, -7.0, 0, 0}},
       {"{COR='FILXAC' TYP='X/CA'}", "#", "A                 -101.000,   +0.000,   +5.000,    -19.000,   -18.000", "#",
        "C     +50.000,      +0.000,    +0.000,    -0.000,     -0.000,     +0.000",
        "C     +100.000,     -0.000,    -0.000,    +2.000,     +2.000,     +0.000",
        "C     +100.000,    -1.500,    -1.500,    +0.001,     +0.001,     +0.000",
        "C     -120.000,     +12.346,    +12.346,    -7.000,     -7.000,     +0.000", "#"}},
      {"three columns, first row at 100 and above",
       3, 0, 0, -10, 2.5,
       {{150, 1, 0, 0}, {150, 2, 0, 0}, {150, 3, 0, 0}},
       {"{COR='FILXAC' TYP='X/CA'}", "#", "A                 -1.000,   -10.000,   -7.500,   -5.000,    +1.000,   +2.000",
        "#", "C     +150.000,      +1.000,    +1.000,    +2.000,    +3.000,     +3.000,     +0.000", "#"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double b = static_cast<double>(c.points.size()) / c.a;
    grid(c.a, b, c.start, c.step, c.hi, c.lo);
    for (size_t k = 0; k < c.points.size(); ++k)
      point(static_cast<int>(k % static_cast<size_t>(c.a)), static_cast<int>(k / static_cast<size_t>(c.a)), c.points[k]);
    EXPECT_EQ(file(1), lines(c.expected));
  }
}

// A write the host refuses is made again; one it accepts and then fails is
// made again too, so no piece is lost.
TEST_F(SaveCor, RefusedAndFailedWritesAreRepeated) {
  grid(2, 1, 0, 1, 10, 0);
  h.files.refuse = -1;
  h.set_var(5860, 0);
  h.set_var(5861, 0);
  h.set(plc::CicloAttivo, int16_t{1});
  h.function_a(181);
  h.scans(5);
  EXPECT_TRUE(h.get(plc::SalvataggioCorrezioniInCorso));
  EXPECT_EQ(field("PassoSaveCor"), 10);
  EXPECT_EQ(h.count("IOPLCWriteFile"), 4u);  // from the scan after the edge
  h.files.refuse.reset();
  h.files.result = -3;  // the next write is taken and then fails
  // (the screens' own request may take the services first)
  for (int k = 0; k < 50 && h.count("IOPLCWriteFile") < 5; ++k) h.scan();
  ASSERT_EQ(h.count("IOPLCWriteFile"), 5u);
  while (h.get(plc::IoplcOccupato) != 0) h.scan();
  h.files.result.reset();
  h.scan();
  const auto again = h.calls_named("IOPLCWriteFile").back();
  EXPECT_EQ(again.i(1), 1);
  EXPECT_EQ(again.text(2), "{COR='FILXAC' TYP='X/CA'}\r\n");
  for (int k = 0; k < 400 && h.get(plc::SalvataggioCorrezioniInCorso); ++k) h.scan();
  point(1, 0, {0, 0.5, 0, 0});
  EXPECT_EQ(file(1), lines({"{COR='FILXAC' TYP='X/CA'}", "#", "A                 -1.000,   +0.000,   +1.000,    +11.000,   +12.000",
                            "#", "C     +0.000,      +0.000,    +0.000,    +0.500,     +0.500,     +0.000", "#"}));
}

// A reset or the machine-on input dropping in the middle of the head
// abandons the point; the next function 181 writes the head anew.
TEST_F(SaveCor, AbandonedPointRestartsTheHead) {
  const char* const causes[] = {"ResetCnc", "IngressoMacchinaAccesa"};
  for (const char* cause : causes) {
    SCOPED_TRACE(cause);
    grid(2, 1, 0, 1, 10, 0);
    start(0, 0);
    h.scans(8);  // part of table 1's head written
    ASSERT_EQ(field("PassoSaveCor"), 10);
    ASSERT_TRUE(h.get(plc::SalvataggioCorrezioniInCorso));
    const bool reset = std::string(cause) == "ResetCnc";
    h.force(named(cause), reset ? 1 : 0, 1);
    h.scan();
    if (!reset) h.force(named(cause), 1);
    EXPECT_FALSE(h.get(plc::SalvataggioCorrezioniInCorso));
    EXPECT_EQ(field("PassoSaveCor"), 0);
    for (int k = 0; k < 5; ++k) h.scan();
    EXPECT_FALSE(h.get(plc::SalvataggioCorrezioniInCorso));
    EXPECT_EQ(field("PassoSaveCor"), 0);
    point(0, 0, {0, 0.25, 0, 0});
    point(1, 0, {0, 0.5, 0, 0});
    EXPECT_EQ(file(1), lines({"{COR='FILXAC' TYP='X/CA'}", "#", "A                 -1.000,   +0.000,   +1.000,    +11.000,   +12.000",
                              "#", "C     +0.000,      +0.250,    +0.250,    +0.500,     +0.500,     +0.000", "#"}));
  }
}

// Function 181 outside the cycle starts no point.
TEST_F(SaveCor, Function181OutsideTheCycleStartsNothing) {
  grid(2, 1, 0, 1, 10, 0);
  h.set_var(5860, 0);
  h.set_var(5861, 0);
  h.set(plc::CicloAttivo, int16_t{0});
  h.function_a(181);
  h.scans(4);
  EXPECT_FALSE(h.get(plc::SalvataggioCorrezioniInCorso));
  EXPECT_EQ(field("PassoSaveCor"), 0);
  EXPECT_EQ(h.count("IOPLCWriteFile"), 0u);
}

// A piece whose write the host refuses, or accepts and then fails right
// after a good write (the result word still 0 from that one while the
// service is busy), is written again as it was built: the same bytes, with
// no number formatted again, and the file as a write never refused gives.
// The piece here is the widest, the A line of 128 columns.
TEST_F(SaveCor, ARetriedPieceIsWrittenAgainAsBuilt) {
  const std::string a = a_line(128, -5, 1505, -1000, 12.5);
  for (const bool refused : {true, false}) {
    SCOPED_TRACE(refused ? "refused" : "accepted, then failed");
    h.clear_calls();
    grid(128, 2, -1000, 12.5, 1505, -5);
    h.set_var(5867, 0.25);
    start(0, 0);
    until_write(2);  // the head line and "#"
    until_free();
    ASSERT_EQ(h.get(plc::EsitoIoplc), 0);
    if (refused) h.files.refuse = -1;
    else {
      h.files.result = -3;
      h.files.failed_writes_write_nothing = true;
    }
    const size_t dtoa = h.count("_dtoa");
    until_write(3);
    // (the call log keeps the first 1024 characters of a text; the file
    // holds the whole piece)
    const auto first = h.calls_named("IOPLCWriteFile").back();
    EXPECT_EQ(first.i(3), static_cast<int64_t>(a.size() + 2));
    EXPECT_EQ((a + "\r\n").compare(0, first.text(2).size(), first.text(2)), 0);
    EXPECT_EQ(h.count("_dtoa") - dtoa, 128u + 3u);
    if (refused) {
      h.scans(3);  // refused again and again
      h.files.refuse.reset();
    } else {
      h.scan();
      EXPECT_NE(h.get(plc::IoplcOccupato), 0);
      EXPECT_EQ(h.get(plc::EsitoIoplc), 0) << "from the write before";
      until_free();
      EXPECT_EQ(h.get(plc::EsitoIoplc), -3);
      h.files.result.reset();
    }
    const size_t retries = h.count("IOPLCWriteFile");
    until_write(retries + 1);
    const auto writes = h.calls_named("IOPLCWriteFile");
    for (size_t k = 3; k < writes.size(); ++k) {
      EXPECT_EQ(writes[k].text(2), first.text(2)) << "write " << k;
      EXPECT_EQ(writes[k].i(3), first.i(3));
    }
    EXPECT_EQ(h.count("_dtoa") - dtoa, 128u + 3u) << "nothing formatted again";
    EXPECT_EQ(h.count("ValueAxTarTravelLimit"), 1u);
    for (int k = 0; k < 400 && h.get(plc::SalvataggioCorrezioniInCorso); ++k) h.scan();
    ASSERT_FALSE(h.get(plc::SalvataggioCorrezioniInCorso));
    EXPECT_EQ(file(1), lines({"{COR='FILXAC' TYP='X/CA'}", "#", a, "#"}) + "C     +0.000,      +0.250,    +0.250,    ");
  }
}

// The widest grid is the one whose A line the head holds at the widest
// number the tables write; a wider one is refused at every point with a
// message (its parameter the widest grid), and the point ends at once,
// the CNC not held. A point written afterwards clears the message.
TEST_F(SaveCor, AGridWiderThanTheHeadHoldsIsRefusedWithAMessage) {
  // Numbers that print as wide as any the tables write: 13 digits before
  // the point once rounded, and a sign.
  const double widest = -999999999999.9999;
  struct Case {
    const char* name;
    double columns, lo, hi, start;
    bool written;
  };
  const Case cases[] = {
      {"128 columns", 128, -5, 1505, -1000, true},
      {"the widest grid, at the widest numbers", kColonneCorMax, widest + 1, -widest - 2, widest, true},
      {"one column more", kColonneCorMax + 1.0, -5, 1505, 0, false},
      {"one column more, less a fraction", kColonneCorMax + 1.5, -5, 1505, 0, false},
      {"a million columns", 1e6, -5, 1505, 0, false},
      {"columns without end", std::numeric_limits<double>::infinity(), -5, 1505, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.clear_calls();
    grid(c.columns, 2, c.start, 0.0, c.hi, c.lo);
    if (c.written) {
      point(0, 0, {0, 0, 0, 0});
      const std::string a = a_line(static_cast<int>(c.columns), c.lo, c.hi, c.start, 0.0);
      EXPECT_EQ(file(1).substr(0, 30), "{COR='FILXAC' TYP='X/CA'}\r\n#\r\n");
      EXPECT_EQ(file(1).substr(30, a.size() + 2), a + "\r\n");
      EXPECT_EQ(field("GrigliaCorTroppoLarga"), 0);
      continue;
    }
    for (const int col : {0, 1}) {
      start(col, 0);
      h.scan();
      h.scan();
      EXPECT_FALSE(h.get(plc::SalvataggioCorrezioniInCorso)) << "point " << col;
      EXPECT_EQ(field("PassoSaveCor"), 0);
      EXPECT_EQ(field("GrigliaCorTroppoLarga"), 1);
      h.scan();
      EXPECT_TRUE(h.get(plc::ConsensoCnc));
    }
    EXPECT_EQ(h.count("IOPLCWriteFile"), 0u);
    const auto params = h.calls_named("as_addint");
    ASSERT_EQ(params.size(), 1u) << "once, as the message comes";
    EXPECT_EQ(params[0].i(0), 0);
    EXPECT_EQ(params[0].i(1), kColonneCorMax);
    grid(2, 1, 0, 1, 10, 0);
    point(0, 0, {0, 0, 0, 0});
    EXPECT_EQ(field("GrigliaCorTroppoLarga"), 0) << "a point written";
  }
  // A CNC reset clears the message too.
  grid(1e6, 2, 0, 1, 10, 0);
  start(0, 0);
  h.scans(2);
  ASSERT_EQ(field("GrigliaCorTroppoLarga"), 1);
  cnc_reset();
  EXPECT_EQ(field("GrigliaCorTroppoLarga"), 0);
}

// Grids and values the tables cannot hold write nothing and hold the CNC
// until a reset. (A grid of too many columns is refused with a message
// instead: above.)
TEST_F(SaveCor, GridsThatDoNotFitWriteNothing) {
  struct Case {
    const char* name;
    double a, b, col, row, x;
  };
  const Case cases[] = {
      {"one column", 1, 1, 0, 0, 0},        {"columns not a number", kNaN, 1, 0, 0, 0},
      {"column past the grid", 3, 2, 3, 1, 0},
      {"negative row", 3, 2, 1, -1, 0},     {"row past the grid", 3, 2, 1, 2, 0},
      {"rows not a number", 3, kNaN, 1, 0, 0}, {"cell not a number", 3, 2, 1, 0, kNaN},
      {"cell too large", 3, 2, 1, 0, 1e300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.clear_calls();
    grid(c.a, c.b, 0, 1, 10, 0);
    h.set_var(5860, c.col);
    h.set_var(5861, c.row);
    h.set_var(5867, c.x);
    h.set(plc::CicloAttivo, int16_t{1});
    h.function_a(181);
    h.scans(4);
    EXPECT_TRUE(h.get(plc::SalvataggioCorrezioniInCorso));
    EXPECT_EQ(h.count("IOPLCWriteFile"), 0u);
    h.set(plc::ResetCnc, int16_t{1});
    h.scan();
    h.set(plc::ResetCnc, int16_t{0});
    h.scan();
    EXPECT_FALSE(h.get(plc::SalvataggioCorrezioniInCorso));
  }
}

}  // namespace
