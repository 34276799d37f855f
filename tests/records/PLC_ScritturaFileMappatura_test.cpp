// The height-map recorder through the exports: the two sensor filters, the
// file's lines and numbers, the point events and function 8002, the writes
// the host refuses, fails or ends with a stale result, and the resets.
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/N_VERRE.h"
#include "shared/N_VISPLC.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string lines(const std::vector<std::string>& l) {
  std::string s;
  for (const auto& x : l) s += x + "\r\n";
  return s;
}

// The name of map 7 for head 1, as the library builds it for a load of map
// 7 (here one that fails: the file is not there yet).
void name_map_7(host::Host& h) {
  h.set(plc::SelettoreModoWj, 5.0);
  h.set(plc::TestaWj1Attiva, true);
  h.set(plc::NumeroMappaWj, 7.0);
  h.set(plc::AvvioMappaturaDaHmi, true);
  h.scans(3);
  ASSERT_EQ(h.calls_named("ReadHmap").size(), 1u);
  ASSERT_EQ(h.calls_named("ReadHmap")[0].text(0), "\\WORK\\HMAP_1.7");
  h.set(plc::ResetCnc, int16_t{1});
  h.scan();
  h.set(plc::ResetCnc, int16_t{0});
  h.scan();
  h.clear_calls();
}

struct Recorder : Plc {
  void SetUp() override {
    Plc::SetUp();
    machine_on(true);
    h.set(plc::AbilitaMappatura, 1.0);
    h.set(plc::ModoMappatura, 2.0);
    h.set(plc::FiltroMappa1, 1.0);
    h.set(plc::ScalaMappa1, 1.0);
    h.set(plc::ScalaGrezzaMappa1, 100.0);
    h.scans(3);
    name_map_7(h);
  }
  int step() { return static_cast<int>(field("PassoScritturaMappa")); }
  void scan_until_step(int s, int max = 100) {
    for (int k = 0; k < max && step() != s; ++k) h.scan();
    ASSERT_EQ(step(), s);
  }
  void arm() {
    h.set(plc::RichiestaScritturaMappa, true);
    h.scan();
    h.set(plc::RichiestaScritturaMappa, false);
    scan_until_step(40);
  }
  void at(double x, double y, int16_t raw) {
    h.axes.position(0, x);
    h.axes.position(1, y);
    h.set(plc::IngressoAnalogicoMappa1, raw);
    h.scan();
  }
  void point(double x, double y, int16_t raw) {
    at(x, y, raw);
    h.events.raise(0, 6);
    h.scan();
    scan_until_step(60);
  }
  void last(double x, double y, int16_t raw) {
    at(x, y, raw);
    h.function_b(8002);
    h.scan();
    scan_until_step(0);
  }
  std::string file() {
    std::ifstream f(h.files.host_path("C:\\CNC\\LAV\\WORK\\HMAP_1.7"), std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }
};

TEST_F(Recorder, FiltersWeighTheNewSampleAndKeepTheirStateWhole) {
  struct Case {
    const char* what;
    double weight;
    int16_t start, raw;
    int scans;
    int16_t filtered;
  } cases[] = {
      {"a weight of 1 passes the sample", 1.0, 0, 1234, 1, 1234},
      {"a weight of 0 keeps the start value", 0.0, 500, 1234, 50, 500},
      // truncated, the state comes within a count of its input (a state
      // truncated every scan would stop at 91)
      {"a weight of 0.1 comes within a count of its input", 0.1, 0, 100, 1000, 99},
      {"a weight of 0.5 halves the step", 0.5, 0, 100, 1, 50},
      {"a weight above 1 is held to the word's range", 3.0, 0, 30000, 1, 32767},
      {"and below it", 3.0, 0, -30000, 1, -32768},
      {"a negative weight is held too", -3.0, 0, 30000, 1, -32768},
      {"a weight above 1 over many scans stays in the range", 3.0, 0, 30000, 1001, 32767},
      {"a weight that is no number leaves the state", kNaN, 700, 100, 5, 700},
  };
  for (const Case& c : cases) {
    host::Host hh;
    ASSERT_EQ(hh.bind(), 1);
    hh.set(plc::AbilitaMappatura, 1.0);
    hh.set(plc::ModoMappatura2, 2.0);  // the scan runs the recorder for either mode
    hh.set(plc::ScalaMappa1, 10.0);
    hh.set(plc::ScalaGrezzaMappa1, 1000.0);
    hh.scans(3);
    hh.set(plc::FiltroMappa1, 1.0);  // the filter at its start value
    hh.set(plc::IngressoAnalogicoMappa1, c.start);
    hh.scan();
    hh.set(plc::FiltroMappa1, c.weight);
    hh.set(plc::IngressoAnalogicoMappa1, c.raw);
    hh.scans(c.scans);
    const auto filtered = static_cast<int16_t>(host::find_field("FiltratoMappa1")->read(hh.shm()));
    EXPECT_EQ(filtered, c.filtered) << c.what;
    EXPECT_EQ(host::find_field("PrecedenteMappa1")->read(hh.shm()), filtered) << c.what;
    EXPECT_DOUBLE_EQ(host::find_field("AltezzaFiltrata1")->read(hh.shm()), filtered * 10.0 / 1000.0) << c.what;
  }
}

TEST_F(Recorder, ARawFullScaleOfZeroDividesAsOne) {
  // On the init scans 0 becomes 1.0; set to 0 later (window 14 writes it),
  // the height is still a number.
  host::Host hh;
  hh.set(plc::ScalaGrezzaMappa1, 0.0);
  hh.set(plc::ScalaGrezzaMappa2, 0.0);
  hh.set(plc::AbilitaMappatura, 1.0);
  hh.set(plc::ModoMappatura, 2.0);
  ASSERT_EQ(hh.bind(), 1);
  hh.scans(3);
  EXPECT_EQ(hh.get(plc::ScalaGrezzaMappa1), 1.0);
  EXPECT_EQ(hh.get(plc::ScalaGrezzaMappa2), 1.0);
  hh.set(plc::FiltroMappa2, 1.0);
  hh.set(plc::ScalaMappa2, 2.0);
  hh.set(plc::ScalaGrezzaMappa2, 0.0);
  hh.set(plc::IngressoAnalogicoMappa2, int16_t{300});
  hh.scan();
  EXPECT_EQ(host::find_field("AltezzaFiltrata2")->read(hh.shm()), 600.0);
  EXPECT_EQ(hh.get(plc::ScalaGrezzaMappa2), 0.0);  // the variable stays as written
}

TEST_F(Recorder, WritesTheHeaderThenOneLineAPointTheLastOnFunction8002) {
  arm();
  point(100, 50, 200);  // the first point's height is the reference, whatever it reads
  point(110, 50, 250);
  point(100, 60, 125);
  last(110.25, -60.5, 100);
  EXPECT_EQ(file(), lines({"HMAP_FILE", "ANR0.000", "DX0.000DY0.000", "X100.000Y50.000Z0.000", "X110.000Y50.000Z0.500",
                           "X100.000Y60.000Z-0.750", "X110.250Y-60.500Z-1.000"}));
  const auto writes = h.calls_named("IOPLCWriteFile");
  ASSERT_EQ(writes.size(), 7u);
  EXPECT_EQ(writes[0].text(0), "C:\\CNC\\LAV\\WORK\\HMAP_1.7");
  EXPECT_EQ(writes[0].i(1), 1);  // the header creates the file anew
  for (size_t k = 1; k < writes.size(); ++k) EXPECT_EQ(writes[k].i(1), 3) << k;
  // A finished recording does not start again by itself.
  h.scans(10);
  EXPECT_EQ(step(), 0);
  EXPECT_EQ(h.count("IOPLCWriteFile"), 7u);
}

TEST_F(Recorder, TheAngleAndTheOffsetComeFromTheCncWhenItsStateSaysSo) {
  set("AngoloRotazioneCnc", 12.5);
  h.vars.set_cnc(4, 6000, 250.0, -1, 0);
  h.vars.set_cnc(4, 6000, 40.0, -1, 1);
  h.vars.set_cnc(4, 6171, 10.0, 0);
  h.vars.set_cnc(4, 6171, 43.25, 2);
  set("OrigineAsse0", 200.0);
  set("OrigineAsse1", -10.0);
  struct Case {
    int16_t state;
    const char* anr;
    const char* d;
  } cases[] = {
      {0, "ANR0.000", "DX0.000DY0.000"},
      {1 << 2, "ANR12.500", "DX0.000DY0.000"},
      {1 << 5, "ANR0.000", "DX240.000DY-3.250"},
      {(1 << 2) | (1 << 5), "ANR12.500", "DX240.000DY-3.250"},
  };
  for (const Case& c : cases) {
    h.vars.set_cnc(1, 5014, c.state);
    h.scan();
    arm();
    point(205, -10, 0);
    last(210, 0, 100);
    EXPECT_EQ(file(), lines({"HMAP_FILE", c.anr, c.d, "X5.000Y0.000Z0.000", "X10.000Y10.000Z1.000"})) << c.state;
  }
}

TEST_F(Recorder, Function8002WithAPointEventTakesOnePointAndEnds) {
  arm();
  point(0, 0, 0);
  at(10, 0, 100);
  h.events.raise(0, 6);
  h.function_b(8002);
  h.scan();
  scan_until_step(0);
  EXPECT_EQ(file(), lines({"HMAP_FILE", "ANR0.000", "DX0.000DY0.000", "X0.000Y0.000Z0.000", "X10.000Y0.000Z1.000"}));
  EXPECT_FALSE(h.events.raised(0, 6));
}

TEST_F(Recorder, APointEventLeftFromBeforeIsNotTheFirstPoint) {
  h.events.raise(0, 6);  // from an earlier cycle
  arm();
  h.scans(10);
  EXPECT_EQ(step(), 40);
  point(1, 2, 0);
  last(3, 4, 0);
  EXPECT_EQ(file(), lines({"HMAP_FILE", "ANR0.000", "DX0.000DY0.000", "X1.000Y2.000Z0.000", "X3.000Y4.000Z0.000"}));
}

TEST_F(Recorder, ALineIsDoneOnlyOnceTheHostEndedItWithoutError) {
  // Each way the host can answer a write, while the map is recorded: every
  // line is in the file once, in order.
  struct Case {
    const char* what;
    void (*host)(host::Host&);
  } cases[] = {
      {"as built in", [](host::Host&) {}},
      {"done in the scan of the request", [](host::Host& h) { h.files.busy_scans = 0; }},
      {"busy from the scan after the request", [](host::Host& h) { h.files.busy_from_next_scan = true; }},
      {"a stale result of 1 before each line", [](host::Host& h) { h.set(plc::EsitoIoplc, int16_t{1}); }},
      {"a stale result of 0 before each line, then failures", [](host::Host& h) {
         h.set(plc::EsitoIoplc, int16_t{0});
         h.files.result = int16_t{5};
         h.files.failed_writes_write_nothing = true;
       }},
      {"refused", [](host::Host& h) { h.files.refuse = int16_t{-1}; }},
  };
  for (const Case& c : cases) {
    host::Host hh;
    ASSERT_EQ(hh.bind(), 1);
    ::machine_on(hh, true);
    hh.set(plc::AbilitaMappatura, 1.0);
    hh.set(plc::ModoMappatura, 2.0);
    hh.set(plc::FiltroMappa1, 1.0);
    hh.set(plc::ScalaMappa1, 1.0);
    hh.set(plc::ScalaGrezzaMappa1, 100.0);
    hh.scans(3);
    name_map_7(hh);
    auto step = [&] { return static_cast<int>(host::find_field("PassoScritturaMappa")->read(hh.shm())); };
    // Each line's write meets the host's trouble, set just before the
    // line is asked for, for 5 scans; then a host as built in.
    auto through = [&](int want) {
      c.host(hh);
      for (int k = 0; k < 5 && step() != want; ++k) hh.scan();
      hh.files.busy_scans = 2;
      hh.files.busy_from_next_scan = false;
      hh.files.refuse.reset();
      hh.files.result.reset();
      hh.files.failed_writes_write_nothing = false;
      for (int k = 0; k < 50 && step() != want; ++k) hh.scan();
      ASSERT_EQ(step(), want) << c.what;
    };
    hh.set(plc::RichiestaScritturaMappa, true);
    hh.scan();
    hh.set(plc::RichiestaScritturaMappa, false);
    through(20);
    through(30);
    through(40);
    hh.axes.position(0, 1);
    hh.events.raise(0, 6);
    hh.scan();
    through(60);
    hh.axes.position(0, 2);
    hh.events.raise(0, 6);
    hh.scan();
    through(60);
    hh.axes.position(0, 3);
    hh.function_b(8002);
    hh.scan();
    through(0);
    std::ifstream f(hh.files.host_path("C:\\CNC\\LAV\\WORK\\HMAP_1.7"), std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    EXPECT_EQ(s.str(), lines({"HMAP_FILE", "ANR0.000", "DX0.000DY0.000", "X1.000Y0.000Z0.000", "X2.000Y0.000Z0.000",
                              "X3.000Y0.000Z0.000"}))
        << c.what;
  }
}

TEST_F(Recorder, AResetEndsTheRecordingOnlyOnceItTakesPoints) {
  arm();
  cnc_reset();  // waiting for the first point: the reset is not seen
  EXPECT_EQ(step(), 40);
  point(0, 0, 0);
  cnc_reset();
  EXPECT_EQ(step(), 0);
  // The machine off in step 40 does not end it either.
  arm();
  machine_on(false);
  h.scans(5);
  EXPECT_EQ(step(), 40);
}

TEST_F(Recorder, PositionsAndHeightsThatAreNoNumberGiveTheHostsTextInTheLine) {
  arm();
  point(0, 0, 0);
  h.set(plc::ScalaMappa1, kNaN);
  at(0, 0, 50);
  h.axes.position(0, kNaN);
  h.scan();
  h.function_b(8002);
  h.scan();
  scan_until_step(0);
  const std::string f = file();
  EXPECT_NE(f.find("\r\nXnanY0.000Znan\r\n"), std::string::npos) << f;
}

TEST_F(Recorder, ANameTooLongForItsTextStartsNoRecording) {
  h.files.root_path = "C:\\" + std::string(600, 'R');
  h.set(plc::RichiestaScritturaMappa, true);
  h.scans(5);
  EXPECT_EQ(step(), 0);
  EXPECT_EQ(h.count("IOPLCWriteFile"), 0u);
}

}  // namespace
