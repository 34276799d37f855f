// The production event log through the exports: the day's file name from
// the host's time block, every event in the writer's order of priority with
// its slots, the CNC alarm codes and their filter, the writer's retries and
// its stop until the reset key, the first record of a day, the set-up on the
// first enabled scan, functions 2 and 99 once each, function 110 waiting for
// the comment, and the records the host appends.
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const std::string kToday = "D:\\MES\\Factory_4.0-20270101";

struct Log : ::testing::Test, NamedFields<Log> {
  host::Host h;
  void SetUp() override {
    h.set_var(1420, 1.0);
    ASSERT_EQ(h.bind(), 1);
    machine_on(true);
    h.scans(3);
    cnc_reset();
  }
  int16_t writer() { return static_cast<int16_t>(field("PassoScritturaF40")); }
  // Scans until the writer has nothing left to do, at most n.
  void drain(int n = 200) {
    h.scans(2);
    for (int k = 0; k < n && (writer() != 0 || field("EventoF40InAttesa") != 0 || field("RichiesteEventoF40") != 0);
         ++k)
      h.scan();
  }
  std::vector<std::string> lines(const std::string& file = kToday) {
    std::ifstream f(h.files.host_path(file), std::ios::binary);
    std::vector<std::string> out;
    std::string l;
    while (std::getline(f, l)) {
      EXPECT_EQ(l.empty() ? ' ' : l.back(), '\r') << "CR LF";
      if (!l.empty()) l.pop_back();
      out.push_back(l);
    }
    return out;
  }
  // The text column of a record (slot 0), and the program column (slot 1).
  static std::string column(const std::string& record, int n) {
    std::stringstream s(record);
    std::string c;
    for (int k = 0; k <= n; ++k) std::getline(s, c, ',');
    return c;
  }
  void request(uint16_t bits) { set("RichiesteEventoF40", bits); }
  // The host's bits of the CNC alarm word (1, 3, 4); the PLC's kept.
  void host_alarm(uint16_t bits) {
    set("StatoAllarmiCnc", (static_cast<uint16_t>(field("StatoAllarmiCnc")) & 0x5) | bits);
  }
};

TEST(LogOff, OnlyTheTimeIsWritten) {
  host::Host h;
  ASSERT_EQ(h.bind(), 1);
  h.scans(5);
  EXPECT_EQ(host::find_field("TempoCorrenteF40")->read(h.shm()), static_cast<double>(h.clock.calendar_seconds()));
  for (const char* s : {"WrASWCSstr", "RdASWCSstr", "var_save_csv", "set_csv_param", "GetPPSel"})
    EXPECT_EQ(h.count(s), 0u) << s;
  EXPECT_EQ(host::find_field("ModoLog")->read(h.shm()), 0.0);
}

TEST_F(Log, TheDaysFileIsNamedFromTheTimeBlockWithinItsBuffer) {
  struct Case {
    int16_t year, month, day;
    const char* digits;
  } cases[] = {
      {124, 2, 7, "20240307"},   {125, 0, 9, "20250109"},       {124, 12, 5, "20241305"},
      {8100, 0, 1, "100000101"}, {-32768, 32767, -32768, "-30868-32768-32768"},
  };
  for (const Case& c : cases) {
    h.force(named("TimeYear"), c.year);
    h.force(named("TimeMonth"), c.month);
    h.force(named("TimeMonthDay"), c.day);
    h.scans(2);
    EXPECT_EQ(h.hmi.slots[10], "D:\\MES\\Factory_4.0-" + std::string(c.digits)) << c.digits;
    EXPECT_EQ(field("NuovoFileF40"), 1.0);
  }
  // A program running across midnight keeps the day's file.
  h.answer("is_cnc_work", 1);
  h.force(named("TimeMonthDay"), 2);
  h.scans(2);
  EXPECT_EQ(h.hmi.slots[10], "D:\\MES\\Factory_4.0--30868-32768-32768");
}

// Every event at once: one record a pass, in the order of priority, each
// with its class, code and slots.
TEST_F(Log, EveryEventIsWrittenOnceInItsOrder) {
  h.hmi.program = "PEZZO7.CNC";
  h.force(named("ModoManuale"), 1);  // a jog event lasts while the CNC is in manual
  h.force(named("ProgrammaSospeso"), 1, 1);
  h.scan();  // the jog event reads the program's name
  drain();
  request(0x1fff);
  drain(400);
  h.release(named("ModoManuale"));
  const auto l = lines();
  ASSERT_EQ(l.size(), 15u);  // the header, the jog record, then the thirteen
  EXPECT_EQ(l[0], host::VariableSets::kHeader);
  const struct {
    const char* text;
    const char* klass;
    const char* code;
    bool name;
  } want[] = {
      {"Programma Terminato per Reset", "1", "2", true},
      {"Programma Sospeso - Cnc in Hold", "1", "3", false},
      {"Programma Sospeso - Cnc in Allarme", "1", "5", false},
      {"Programma Ripreso - Cnc in Esecuzione", "1", "4", false},
      {"Programma Sospeso - Cnc in Jog", "1", "6", true},
      {"Programma Ripreso con Riposizionamento", "1", "7", true},
      {"Codice Allarme Presente", "1", "8", true},
      {"Codice Allarme Rimosso", "1", "8", true},
      {"Commento da Part Program", "3", "1", true},
      {"Programma Avviato", "2", "1", true},
      {"Programma Terminato - M02", "2", "2", true},
      {"Stampa stato macchina", "3", "3", true},
      {"Stampa a tempo", "3", "2", true},
  };
  for (size_t k = 0; k < 13; ++k) {
    const std::string& r = l[k + 2];
    EXPECT_EQ(column(r, 6), '"' + std::string(want[k].text) + '"') << r;
    EXPECT_EQ(column(r, 2), want[k].klass) << r;
    EXPECT_EQ(column(r, 3), want[k].code) << r;
    // Slot 1 holds the program once an event has written it.
    EXPECT_EQ(column(r, 7), "\"PEZZO7.CNC\"") << r;
  }
  EXPECT_EQ(column(l[1], 6), "\"Programma Sospeso - Cnc in Jog\"");
  EXPECT_EQ(column(l[1], 0), "2027-01-01");
}

TEST_F(Log, TheAlarmFilterAndTheCodeKeptWithItsEvent) {
  struct Case {
    int32_t code;
    bool logged;
  } cases[] = {{18750, false}, {19000, true}, {19700, false}, {19800, true}, {18499, true}, {18500, false}};
  request(1 << 1);  // the day's file started, with its header
  drain();
  uint16_t state = 0;
  for (const Case& c : cases) {
    const size_t before = lines().size();
    set("CodiceAllarmeCnc", c.code);
    state ^= 0x2;  // the alarm state changes
    host_alarm(state | 0x8);
    h.scans(4);
    drain();
    EXPECT_EQ(lines().size() - before, c.logged ? 1u : 0u) << c.code;
    if (c.logged) {
      EXPECT_EQ(column(lines().back(), 4), std::to_string(c.code));
    }
    EXPECT_EQ((static_cast<uint16_t>(field("StatoAllarmiCnc")) >> 2) & 1, (state >> 1) & 1) << "handled";
    EXPECT_EQ(static_cast<uint16_t>(field("StatoAllarmiCnc")) & 1, 1);
  }
  // A reset record taken before the alarm's: each carries its own code.
  set("CodiceAllarmeCnc", 19001);
  state ^= 0x2;
  host_alarm(state | 0x10);
  request(1 << 12);
  h.scans(3);
  drain();
  const auto l = lines();
  EXPECT_EQ(column(l[l.size() - 2], 6), "\"Programma Terminato per Reset\"");
  EXPECT_EQ(column(l[l.size() - 2], 4), "0");
  EXPECT_EQ(column(l.back(), 6), "\"Codice Allarme Rimosso\"");
  EXPECT_EQ(column(l.back(), 4), "19001");
}

TEST_F(Log, FiveFailuresStopTheWriterUntilTheResetKey) {
  struct Case {
    const char* what;
    void (*fail)(host::Host&);
    size_t sends;
  } cases[] = {
      {"busy", [](host::Host& h) { h.var_sets.csv_results.assign(5, 3); }, 5},
      {"refused", [](host::Host& h) { h.var_sets.csv_results.assign(5, -4); }, 5},
      {"status fails", [](host::Host& h) { h.var_sets.status_result = -2; }, 5},
  };
  for (const Case& c : cases) {
    const size_t before = lines().size(), sends = h.count("var_save_csv");
    c.fail(h);
    request(1 << 11);
    h.scans(60);
    EXPECT_EQ(writer(), 100) << c.what;
    EXPECT_EQ(h.count("var_save_csv") - sends, c.sends) << c.what;
    EXPECT_EQ(lines().size(), before) << c.what;
    request(1 << 10);  // requested meanwhile: kept
    h.scans(5);
    EXPECT_EQ(writer(), 100);
    h.var_sets.status_result = 1;
    h.var_sets.csv_results.clear();
    reset_key();
    drain();
    EXPECT_EQ(lines().size(), before + 1 + (before == 0 ? 1 : 0)) << c.what;
  }
}

// The day's first record says so until a call of it is accepted.
TEST_F(Log, TheFirstRecordOfADayCarriesItsFlagUntilAccepted) {
  h.var_sets.csv_results = {-1, 3};
  request(1 << 11);
  drain();
  const auto calls = h.calls_named("var_save_csv");
  ASSERT_EQ(calls.size(), 3u);
  for (const auto& c : calls) EXPECT_EQ(c.i(2), 1);
  EXPECT_EQ(lines().size(), 2u);
  request(1 << 10);
  drain();
  EXPECT_EQ(h.calls_named("var_save_csv").back().i(2), 0);
  // A new day: the first record with the flag, to the new file.
  h.clock.set_calendar(h.clock.calendar_seconds() + 86400);
  h.scans(2);
  request(1 << 11);
  drain();
  EXPECT_EQ(h.calls_named("var_save_csv").back().i(2), 1);
  EXPECT_EQ(h.calls_named("var_save_csv").back().text(1), "D:\\MES\\Factory_4.0-20270102");
  EXPECT_EQ(lines("D:\\MES\\Factory_4.0-20270102").size(), 2u);
}

// Enabled after the init scans, the log reads the day's name back first, so
// a file already started that day gets no second header.
TEST(LogLater, TheSetUpRunsOnTheFirstEnabledScan) {
  for (bool started : {true, false}) {
    host::Host h;
    if (started) h.hmi.slots[10] = kToday;
    ASSERT_EQ(h.bind(), 1);
    h.scans(5);
    EXPECT_EQ(h.count("set_csv_param"), 0u);
    h.set_var(1420, 1.0);
    h.scan();
    EXPECT_EQ(h.count("set_csv_param"), 1u);
    host::find_field("RichiesteEventoF40")->write(h.shm(), 1 << 1);
    h.scans(10);
    ASSERT_EQ(h.count("var_save_csv"), 1u);
    EXPECT_EQ(h.calls_named("var_save_csv")[0].i(2), started ? 0 : 1) << started;
  }
}

TEST_F(Log, FunctionsTwoAndNinetyNineCountOncePerFunction) {
  set("ModoAutomatico", 1);
  set("CicloAttivo", 1);
  const double count = field("ContatoreFineProgramma");
  h.function_a(2, 0, 5);
  h.scans(5);
  h.function_a(99, 0, 5);
  h.scans(5);
  drain();
  EXPECT_EQ(field("ContatoreFineProgramma"), count + 1);
  const auto l = lines();
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(column(l[1], 6), "\"Programma Terminato - M02\"");
  EXPECT_EQ(column(l[1], 5), std::to_string(static_cast<int>(count + 1)));
  EXPECT_EQ(column(l[2], 6), "\"Programma Avviato\"");
  EXPECT_EQ(column(l[2], 8), "\"\"");
}

TEST_F(Log, HoldResumeAndResetFromTheCnc) {
  set("ModoAutomatico", 1);
  h.answer("is_cnc_work", 1);
  h.force(named("AllarmePlc"), 0);  // a hold with no alarm of the PLC
  h.scans(2);
  set("CncInHold", 1);
  h.scans(3);
  set("CncInHold", 0);
  h.scans(3);
  drain();
  set("ResetCnc", 1);
  h.scans(2);
  set("ResetCnc", 0);
  drain();
  const auto l = lines();
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(column(l[1], 6), "\"Programma Sospeso - Cnc in Hold\"");
  EXPECT_EQ(column(l[2], 6), "\"Programma Ripreso - Cnc in Esecuzione\"");
  EXPECT_EQ(column(l[3], 6), "\"Programma Terminato per Reset\"");
}

TEST_F(Log, FunctionOneHundredTenWaitsForTheComment) {
  set("CicloAttivo", 1);
  h.var_sets.status_scans = 10;
  h.force(named("StrobeCommento"), 1, 1);
  h.force(named("CodiceCommento"), 206, 1);
  h.force(named("ParametroCommento"), 2, 1);
  h.force(named("CodiceFunzioneEstesa"), 2, 1);
  h.function_a(110);
  h.scan();
  EXPECT_EQ(field("AttesaM110"), 1.0);
  EXPECT_EQ(field("AllClear"), 0.0);
  h.scans(5);
  EXPECT_EQ(field("AttesaM110"), 1.0) << "the comment not written yet";
  drain();
  h.scan();
  EXPECT_EQ(field("AttesaM110"), 0.0);
  EXPECT_EQ(column(lines().back(), 6), "\"Commento da Part Program\"");
}

TEST_F(Log, AProgramNameLongerThanItsSlotIsCut) {
  h.hmi.program = std::string(400, 'P');
  set("ModoAutomatico", 1);
  set("CicloAttivo", 1);
  h.function_a(99);
  h.scan();
  drain();
  EXPECT_EQ(h.hmi.slots[1], std::string(99, 'P'));
  EXPECT_EQ(h.calls_named("GetPPSel").size(), 1u);
}

TEST(LogPeriods, DurationsThatAreNoPositiveNumberTakeTheirDefaults) {
  const double bad[] = {0.0, kNaN, -2.0, std::numeric_limits<double>::infinity()};
  for (double v : bad) {
    host::Host h;
    h.set_var(1420, 1.0);
    h.set_var(1421, v);
    h.set_var(1422, v);
    ASSERT_EQ(h.bind(), 1);
    h.scans(3);
    EXPECT_EQ(h.var(1421), 5.0) << v;
    EXPECT_EQ(h.var(1422), 3.0) << v;
    EXPECT_EQ(h.timers.preset(80), 5.0) << v;
    EXPECT_EQ(h.timers.preset(81), 3.0) << v;
  }
  host::Host h;
  h.set_var(1420, 1.0);
  h.set_var(1421, 60.0);
  ASSERT_EQ(h.bind(), 1);
  h.scans(3);
  EXPECT_EQ(h.timers.preset(80), 60.0);
}

}  // namespace
