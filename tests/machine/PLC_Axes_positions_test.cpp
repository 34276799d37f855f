// The axes task's positions, travel limits, head coherence and handwheel
// set-up, through the exports: the calls it makes in their order, the
// travelled distances, the anti-collision limit of axis 1, the head
// coherence, the handwheel pairs, the counts and outputs handed on, and the
// positions published to the part program.
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "fixture.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/N_VERRE.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Looks a field up by name in the host it is given. The tests that build a host of their own for a
// case need this, as they do not run on the fixture's h.
double read(host::Host& h, const char* name) { return host::find_field(name)->read(h.shm()); }

struct Positions : Plc {
  // The calls of the last scan to the named services, as the log prints them.
  std::vector<std::string> last_scan(const std::set<std::string>& names) {
    std::vector<std::string> out;
    // Scans are numbered from zero, so the calls of the last scan carry the count less one. After
    // four scans that is number 3, and 3 + 1 matches the count.
    for (const auto& c : h.calls())
      if (c.scan + 1 == h.scan_count() && names.count(c.name)) {
        // The axes' reads only: other tasks read variables of the whole machine.
        if (std::string(c.name) == "read_var" && c.i(3) < 0) continue;
        out.push_back(c.str());
      }
    return out;
  }
  std::vector<std::string> limits_of_last_scan() {
    return last_scan({"SetAxTravelLimitOn", "SetAxTravelLimitOff"});
  }
  // The anti-collision limit of 1500 lies inside the calibrated travel from -10 to 3000, so a
  // limit that is switched on runs from 1500 to 3000. The strings expected by the tests that call
  // this depend on these three numbers.
  void two_machines() {
    set("DueMacchine", 1.0);
    h.axes.calibrated[1] = {-10.0, 3000.0};
    set("LimiteAntiCollisione", 1500.0);
  }
};

TEST_F(Positions, ReadsAndLimitsComeInTheirOrder) {
  two_machines();
  const std::set<std::string> names = {"read_var", "ValueAxTravelLimit", "ValueAxTarTravelLimit",
                                       "SetAxTravelLimitOn", "SetAxTravelLimitOff"};
  // This part repeats on init and later scans alike, so it is written once and appended to both
  // expected lists. Axes 7, 8 and 10 have a 6003 read alone, while axes 5, 6, 11 and 12 have their
  // travel limits asked first and then a 5004 and a 6003 read. The comparison is on the whole
  // list, so a swapped pair of calls fails as surely as a lost one.
  const std::vector<std::string> steps_4_to_6 = {
      "read_var(4, 6003, -1, 3, &)", "ValueAxTravelLimit(4, &, &)", "read_var(4, 6003, -1, 4, &)",
      "ValueAxTravelLimit(5, &, &)", "read_var(4, 5004, -1, 5, &)", "read_var(4, 6003, -1, 5, &)",
      "ValueAxTravelLimit(6, &, &)", "read_var(4, 5004, -1, 6, &)", "read_var(4, 6003, -1, 6, &)",
      "read_var(4, 6003, -1, 7, &)", "read_var(4, 6003, -1, 8, &)", "read_var(4, 6003, -1, 10, &)",
      "ValueAxTravelLimit(11, &, &)", "read_var(4, 5004, -1, 11, &)", "read_var(4, 6003, -1, 11, &)",
      "ValueAxTravelLimit(12, &, &)", "read_var(4, 5004, -1, 12, &)", "read_var(4, 6003, -1, 12, &)"};
  // On the first scan axes 0 and 1 also have their calibrated limits asked, and the limit of axis
  // 1 is set straight after its own calibrated travel is known, since the 3000 in that call comes
  // from there.
  std::vector<std::string> init = {"read_var(4, 6003, -1, 0, &)", "ValueAxTarTravelLimit(0, &, &)",
                                   "read_var(4, 6003, -1, 1, &)", "ValueAxTarTravelLimit(1, &, &)",
                                   "SetAxTravelLimitOn(1, 1500, 3000)"};
  init.insert(init.end(), steps_4_to_6.begin(), steps_4_to_6.end());
  h.scan();
  EXPECT_EQ(last_scan(names), init);

  std::vector<std::string> later = {"read_var(4, 6003, -1, 0, &)", "read_var(4, 6003, -1, 1, &)"};
  later.insert(later.end(), steps_4_to_6.begin(), steps_4_to_6.end());
  // Three more scans lead past the second init scan. The last of them must show neither the
  // calibrated limits nor the travel limit call again, because a limit already taken is not sent
  // twice.
  h.scans(3);
  EXPECT_EQ(last_scan(names), later);
}

TEST_F(Positions, LimitsAndReferencesReachTheirFields) {
  h.axes.calibrated[0] = {-1.0, 4000.0};
  h.axes.calibrated[1] = {-2.0, 2000.0};
  h.axes.travel[5] = {180.0, -5.0};
  h.axes.travel[12] = {7.0, 8.0};
  h.axes.reference(6, 42.5);
  h.axes.position(11, -3.25);
  h.scans(2);
  h.axes.calibrated[0] = {0.0, 0.0};  // read on the init scans only
  h.axes.travel[12] = {9.0, 10.0};    // read on every scan
  h.scans(3);
  // Axis 0 must still show -1 and 4000 although the host now answers 0 and 0, while axis 12 must
  // have moved from 7 and 8 to 9 and 10. The pair of axis 5 is deliberately the larger number
  // first: it has to arrive as given, without being sorted.
  for (auto [name, v] : std::vector<std::pair<const char*, double>>{
           {"LimiteTar1Asse0", -1.0}, {"LimiteTar2Asse0", 4000.0}, {"LimiteTar1Asse1", -2.0},
           {"LimiteTar2Asse1", 2000.0}, {"Limite1Asse5", 180.0}, {"Limite2Asse5", -5.0},
           {"Limite1Asse12", 9.0}, {"Limite2Asse12", 10.0}, {"RiferimentoAsse6", 42.5}, {"QuotaAsse11", -3.25}})
    EXPECT_EQ(field(name), v) << name;
}

// The distance grows by the absolute change, whatever the direction; the
// init scans take the position as it is and add nothing.
TEST_F(Positions, DistanceAddsTheAbsoluteChange) {
  struct Case {
    const char* name;
    int axis;
    std::vector<double> moves;  // the position on each scan after the init scans
    double distance;
  };
  // Forth and back goes 500, 510, 500 and adds 10 + 10 = 20, where a signed sum would give 0. Axis
  // 10 goes 500, 497.5, 495 and adds 2.5 twice. With NaN in the middle the sum is 10 for the first
  // move, nothing for the NaN, nothing for the return to 510 and 2 for the step to 512, so 12: the
  // NaN neither enters the sum nor becomes the base of the next difference.
  const Case cases[] = {
      {"forth and back", 0, {10.0, 0.0}, 20.0},
      {"a start away from zero", 1, {}, 0.0},
      {"axis 10 backwards", 10, {-2.5, -5.0}, 5.0},
      {"a position that is not a number", 0, {10.0, kNaN, 10.0, 12.0}, 12.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::Host host;
    ASSERT_EQ(host.bind(), 1);
    // The start is put in place before the two init scans, so the 500 itself must not count as
    // travel. If the position came after them, it would be taken as a move from zero.
    host.axes.position(c.axis, 500.0);
    host.scans(2);
    for (double q : c.moves) {
      host.axes.position(c.axis, 500.0 + q);
      host.scan();
    }
    const auto distance = c.axis == 0 ? plc::PercorsoAsse0 : c.axis == 1 ? plc::PercorsoAsse1 : plc::PercorsoAsse10;
    const auto quota = c.axis == 0 ? plc::QuotaAsse0 : c.axis == 1 ? plc::QuotaAsse1 : plc::QuotaAsse10;
    EXPECT_EQ(host.get(distance), c.distance);
    // An empty list is tested first because back() on an empty vector is undefined. The finite
    // check is there because NaN compares unequal even to itself, so a case ending in NaN could
    // not pass the equality below.
    if (c.moves.empty() || std::isfinite(c.moves.back())) {
      EXPECT_EQ(host.get(quota), host.axes.position(c.axis));
    }
  }
}

TEST_F(Positions, AntiCollisionLimitFollowsTheZoneRequests) {
  struct Case {
    const char* name;
    bool blocked;
    double due_macchine;
    int request;  // 0 none, 1 StatoRemoto bit 9, 2 InviaDatiZona
    bool zone1, zone2;
    std::vector<std::string> calls;
  };
  // The two possible answers to a request: the limit from 1500 to 3000 when both zones are clear,
  // and its removal when either zone is taken. An empty list in the table means that the request
  // must cause no limit call.
  const std::vector<std::string> on = {"SetAxTravelLimitOn(1, 1500, 3000)"}, off = {"SetAxTravelLimitOff(1)"};
  const Case cases[] = {
      {"no request", false, 1.0, 0, false, false, {}},
      {"remote request, zones clear", false, 1.0, 1, false, false, on},
      {"own request, zones clear", false, 1.0, 2, false, false, on},
      {"zone 1 taken", false, 1.0, 2, true, false, off},
      {"zone 2 taken", false, 1.0, 1, false, true, off},
      {"left alone from outside", true, 1.0, 1, false, false, {}},
      {"a single machine", false, 0.0, 1, false, false, {}},
      // Any value but 0.0 has a second machine, as the two-machine window
      // has it: a limit set there is applied though the link runs at 1.0
      // only (this case once expected no call).
      {"a second machine at another value", false, 2.0, 1, false, false, on},
      {"a second machine at another value, zone taken", false, 0.5, 2, true, false, off},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the common values back first, since the cases share one host; the case then overrides
    // the second-machine value. In the other order the case's own value would be lost.
    two_machines();
    set("DueMacchine", c.due_macchine);
    set("AntiCollisioneEsclusa", c.blocked);
    set("ZonaCondivisa1", c.zone1);
    set("ZonaCondivisa2", c.zone2);
    // These scans run with no request, so the init scans and any change left from the case before
    // are over. The single scan after the request then holds just the calls which that request
    // caused.
    h.scans(3);
    set("StatoRemoto", c.request == 1 ? 0x200 : 0);
    set("InviaDatiZona", c.request == 2);
    h.scan();
    EXPECT_EQ(limits_of_last_scan(), c.calls);
    set("StatoRemoto", 0);
    set("InviaDatiZona", 0);
  }
}

TEST_F(Positions, AntiCollisionLimitStaysInsideTheCalibratedTravel) {
  struct Case {
    double limit;
    std::vector<std::string> calls;
  };
  // With a calibrated travel from -10 to 3000, a limit of 5000 is cut to 3000 and one of -50 is
  // raised to -10. NaN and infinity are not cut to an end of the travel: they must lead to no
  // call.
  const Case cases[] = {
      {5000.0, {"SetAxTravelLimitOn(1, 3000, 3000)"}},
      {-50.0, {"SetAxTravelLimitOn(1, -10, 3000)"}},
      {kNaN, {}},
      {std::numeric_limits<double>::infinity(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    host::Host host;
    ASSERT_EQ(host.bind(), 1);
    host.set_var(1128, 1.0);
    host.axes.calibrated[1] = {-10.0, 3000.0};
    host.set(plc::LimiteAntiCollisione, c.limit);
    // One scan is enough, as the limit is already applied on the first init scan.
    host.scan();
    std::vector<std::string> calls;
    for (const auto& call : host.calls_named("SetAxTravelLimitOn")) calls.push_back(call.str());
    EXPECT_EQ(calls, c.calls);
  }
}

TEST_F(Positions, RefusedLimitIsAskedAgainUntilTaken) {
  two_machines();
  h.axes.limit_result = -1;
  // A negative result is a refusal, so each of the four scans asks again and nothing is in force
  // at the host.
  h.scans(4);
  EXPECT_EQ(h.count("SetAxTravelLimitOn"), 4u);
  EXPECT_FALSE(h.axes.limit_in_force(1));
  h.axes.limit_result = 0;
  // The first of these three scans makes the fifth call, which is taken; the other two must add
  // none. A count above 5 would mean that the limit is sent again although it is in force.
  h.scans(3);
  EXPECT_EQ(h.count("SetAxTravelLimitOn"), 5u);
  // The check has to end the test on failure, because the next line reads through the result.
  ASSERT_TRUE(h.axes.limit_in_force(1));
  EXPECT_EQ(h.axes.limit_in_force(1)->first, 1500.0);
}

TEST_F(Positions, HeadCoherenceByPairs) {
  struct Case {
    double tecnologia, testa, wj2;
    bool coherent;
  };
  // Technology 4 is the one pairing that depends on the second head: with 0 it goes with head code
  // 4, with exactly 1 it goes with code 5, and 1.5 fits neither. The comparison is exact, so
  // 1.0000001 is not taken as 1, and NaN on either side gives no coherence.
  const Case cases[] = {
      {1.0, 0.0, 0.0, true},  {2.0, 1.0, 0.0, true},  {3.0, 3.0, 0.0, true},  {4.0, 4.0, 0.0, true},
      {4.0, 4.0, 1.0, false}, {4.0, 5.0, 1.0, true},  {4.0, 5.0, 0.0, false}, {4.0, 5.0, 1.5, false},
      {5.0, 7.0, 0.0, true},  {7.0, 8.0, 0.0, true},  {6.0, 1.0, 0.0, false}, {6.0, 6.0, 0.0, false},
      {1.0, 1.0, 0.0, false}, {1.0000001, 0.0, 0.0, false}, {kNaN, 0.0, 0.0, false}, {3.0, kNaN, 0.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tecnologia << "/" << c.testa << " head 2 " << c.wj2);
    set("TecnologiaAsse10", c.tecnologia);
    set("CodiceTestaAttiva", c.testa);
    set("PresenzaTestaWj2", c.wj2);
    // The same host runs through the whole table and has no init scans beforehand. The flag must
    // therefore be worked out anew from the three values on each scan, the init scans included,
    // and a result left from the row before would show as a failure.
    h.scan();
    EXPECT_EQ(field("TestaCoerente"), c.coherent);
  }
}

TEST_F(Positions, Mode56DropIsOneScan) {
  set("ModoCnc56", 1);
  h.scans(3);
  EXPECT_EQ(field("ModoCnc56Azzerato"), 0);
  set("ModoCnc56", 0);
  // The flag marks the change from 1 to 0, not the state of being 0: it rises on the first scan
  // that sees the drop and falls on the next, although the mode is still 0 then.
  h.scan();
  EXPECT_EQ(field("ModoCnc56Azzerato"), 1);
  h.scan();
  EXPECT_EQ(field("ModoCnc56Azzerato"), 0);
}

// The handwheel set-up pairs of one scan, as avl1_drf arguments, each
// followed by iniz_drf(1, ... 1); and the two flags after it.
TEST_F(Positions, HandwheelPairs) {
  struct Case {
    const char* name;
    bool on, automatic, coherent, reset;
    int16_t mode56, tecnologia;
    double wj2;
    std::vector<std::string> pairs;
    bool assi0, asse10;
  };
  const std::string xy = "avl1_drf(3, 0, 1, 2, 0)", z10 = "avl1_drf(3, 10, 1, 2, 0)";
  // In mode 56 the coherence chooses between the pair for axis 0 and the pair for axis 10, sent
  // twice in one scan. The flags also need the machine on and no reset, which is why two rows
  // expect pairs but no flag. With mode 56 off, technology 4 sends one pair, whose first argument
  // is 4 or 12 depending on the second head being exactly 0 or 1.
  const Case cases[] = {
      {"automatic, no coherence", true, true, false, false, 1, 1, 0.0, {xy, xy}, true, false},
      {"automatic, coherent", true, true, true, false, 1, 1, 0.0, {z10, z10}, false, true},
      {"not automatic", true, false, true, false, 1, 1, 0.0, {}, false, false},
      {"a reset clears the flags", true, true, false, true, 1, 1, 0.0, {xy, xy}, false, false},
      {"machine off clears the flags", false, true, true, false, 1, 1, 0.0, {z10, z10}, false, false},
      {"waterjet, head 1", true, false, false, false, 0, 4, 0.0, {"avl1_drf(4, 0, 1, 4, 11)"}, false, false},
      {"waterjet, head 2", true, false, false, false, 0, 4, 1.0, {"avl1_drf(12, 0, 1, 4, 11)"}, false, false},
      {"waterjet, head 2 not a plain value", true, false, false, false, 0, 4, 0.5, {}, false, false},
      {"waterjet in mode 56", true, false, false, false, 1, 4, 0.0, {}, false, false},
      {"plasma, mode 56 off", true, false, false, false, 0, 1, 0.0, {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::Host host;
    ASSERT_EQ(host.bind(), 1);
    ::machine_on(host, c.on);
    host.scans(3);
    // Value 1 together with head code 0 is a coherent pair, as HeadCoherenceByPairs has it, and
    // value 0 with the same head code is none. The case thus steers the coherence through its
    // inputs, not by writing the result.
    host.set_var(1123, c.coherent ? 1.0 : 0.0);
    host.set(plc::CodiceTestaAttiva, 0.0);
    host.set_var(1124, c.wj2);
    host.set(plc::ModoCnc56, c.mode56);
    host.set(plc::TecnologiaAttiva, c.tecnologia);
    host.force(*host::find_field("VolantinoInAutomatico"), c.automatic);
    host.set(plc::ResetCnc, int16_t{c.reset});
    // 7 is a marker. It must survive a scan without pairs and be replaced by 1 in a scan that
    // sends at least one.
    host.set(plc::DivisoreVolantino, uint8_t{7});
    host.scan();
    std::vector<std::string> pairs;
    std::vector<std::string> seq;
    for (const auto& call : host.calls())
      if (call.scan + 1 == host.scan_count() && (std::string(call.name) == "avl1_drf" || std::string(call.name) == "iniz_drf"))
        seq.push_back(call.str());
    // Takes the calls two by two, so an avl1_drf without its iniz_drf, or the two in the wrong
    // order, fails here and not just in the list of pairs. The size check stands before the access
    // because an odd number of calls would read past the end.
    for (size_t k = 0; k < seq.size(); k += 2) {
      pairs.push_back(seq[k]);
      ASSERT_LT(k + 1, seq.size());
      EXPECT_EQ(seq[k + 1], "iniz_drf(1, 1, 1, 1, 1, 1, 1, 1)");
    }
    EXPECT_EQ(pairs, c.pairs);
    EXPECT_EQ(host.get(plc::DivisoreVolantino), c.pairs.empty() ? 7 : 1);
    EXPECT_EQ(read(host, "ImpostaVolantinoAssi0"), c.assi0);
    EXPECT_EQ(read(host, "ImpostaVolantinoAsse10"), c.asse10);
  }
}

TEST_F(Positions, CountsOutputsAndPublishedPositions) {
  h.scans(2);  // the counts are cleared on the init scans
  set("VolantinoVirtuale1", -7);
  set("VolantinoVirtuale2", 300);
  set("CorrezioneZ1", 12);
  set("CorrezioneZ2", -32768);
  h.axes.position(0, 101.5);
  h.axes.position(1, -2.25);
  h.axes.position(10, 33.0);
  h.scan();
  EXPECT_EQ(field("ConteggioVolantino0"), -7);
  EXPECT_EQ(field("ConteggioVolantino1"), 300);
  EXPECT_EQ(field("ConteggioVolantino2"), 12);
  EXPECT_EQ(field("ConteggioVolantino3"), -32768);
  EXPECT_EQ(h.var(925), 101.5);
  EXPECT_EQ(h.var(926), -2.25);
  EXPECT_EQ(h.var(977), 33.0);
  EXPECT_EQ(field("QuotaQvaxAsse10"), 33.0);
  const auto qvax = h.calls_named("qvax");
  // The log still holds the calls of the two init scans, so there may be more than three. The
  // first three show the order 0, 1, 10, and the size must be known before they are indexed.
  ASSERT_GE(qvax.size(), 3u);
  EXPECT_EQ(qvax[0].i(0), 0);
  EXPECT_EQ(qvax[1].i(0), 1);
  EXPECT_EQ(qvax[2].i(0), 10);
}

TEST_F(Positions, HeadSelectionOutputs) {
  struct Case {
    const char* name;
    bool on;
    int16_t manual;
    double v963, v5098;
    bool automatic;
    double code;
    bool head1, head2;
  };
  // There are two ways to a selection. In manual mode the two variables choose independently, so
  // both heads can be on, and 2.0 counts as chosen like 1.0. Otherwise the program code 1 or 2
  // picks one head, provided the automatic handwheel flag is set; code 3 picks none. With the
  // machine off both outputs stay off whatever is asked.
  const Case cases[] = {
      {"manual, head 1 chosen", true, 1, 1.0, 0.0, false, 0.0, true, false},
      {"manual, both chosen", true, 1, 1.0, 2.0, false, 0.0, true, true},
      {"choices without manual mode", true, 0, 1.0, 1.0, false, 0.0, false, false},
      {"program head 1", true, 0, 0.0, 0.0, true, 1.0, true, false},
      {"program head 2", true, 0, 0.0, 0.0, true, 2.0, false, true},
      {"program head 3", true, 0, 0.0, 0.0, true, 3.0, false, false},
      {"program code without the handwheel", true, 0, 0.0, 0.0, false, 1.0, false, false},
      {"machine off", false, 1, 1.0, 1.0, true, 1.0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::Host host;
    ASSERT_EQ(host.bind(), 1);
    ::machine_on(host, c.on);
    host.scans(3);
    host.set(plc::ModoManuale, c.manual);
    host.set_var(963, c.v963);
    host.set_var(5098, c.v5098);
    host.set_var(5102, c.code);
    host.force(*host::find_field("VolantinoInAutomatico"), c.automatic);
    host.scan();
    // Confirms the condition before its effect: if the machine had not come on, the rows that
    // expect no head would pass for the wrong reason.
    EXPECT_EQ(host.get(plc::MacchinaAccesa), c.on);
    EXPECT_EQ(read(host, "SelezioneTesta1"), c.head1);
    EXPECT_EQ(read(host, "SelezioneTesta2"), c.head2);
  }
}

}  // namespace
