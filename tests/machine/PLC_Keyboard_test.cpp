// Operator keys, through the exports: the key flags from CNC key events and
// from posted keys the host has taken, the edge of the CNC reset, the host
// services and the per-axis override bytes.
#include <string>
#include <vector>

#include "fixture.h"
#include "shared/ARETPLC.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/syn_dat.h"

namespace {

// The CNC in a mode in which the cut control posts no idle key (ModoCnc56
// set), so that the mailbox holds only the keys of the test.
struct Keyboard : Plc {
  void SetUp() override {
    Plc::SetUp();
    h.set(plc::ModoCnc56, int16_t{1});
    h.scans(2);  // past the init scans
  }
};

const struct {
  const char* flag;
  uint8_t code;
} kKeys[] = {
    {"TastoReset", 0x9d}, {"TastoStart", 0xb2}, {"TastoCncB3", 0xb3}, {"TastoCncB1", 0xb1}, {"TastoCnc9B", 0x9b},
};

// Each flag is set on exactly the scans of its key event, and on the scan on
// which the host has taken a posted key of its code; no other key sets it.
TEST_F(Keyboard, KeyFlagsAreLevelsOfTheirKeys) {
  for (const auto& k : kKeys) {
    SCOPED_TRACE(k.flag);
    h.cnc_key(k.code, 3);
    std::vector<double> seen;
    for (int s = 0; s < 5; ++s) {
      h.scan();
      seen.push_back(field(k.flag));
      for (const auto& other : kKeys) {
        if (other.code != k.code) {
          EXPECT_EQ(field(other.flag), 0) << other.flag;
        }
      }
    }
    EXPECT_EQ(seen, (std::vector<double>{1, 1, 1, 0, 0}));

    // Posted into the mailbox: taken after the first scan, withdrawn by the
    // closing logic of the second.
    h.set(plc::CodiceTasto, k.code);
    h.set(plc::RichiestaTasto, true);
    seen.clear();
    for (int s = 0; s < 4; ++s) {
      h.scan();
      seen.push_back(field(k.flag));
    }
    EXPECT_EQ(seen, (std::vector<double>{0, 1, 0, 0}));
  }
}

TEST_F(Keyboard, OtherCodesSetNoFlag) {
  const int16_t event_codes[] = {0x9c, 0x19d, static_cast<int16_t>(0xff9d), 0xb4};
  for (int16_t code : event_codes) {
    h.cnc_key(code);
    h.scan();
    for (const auto& k : kKeys) EXPECT_EQ(field(k.flag), 0) << k.flag << " on event " << code;
  }
  // A posted key that the host has not taken sets nothing.
  h.keys.keyboard_ready = false;
  h.set(plc::CodiceTasto, uint8_t{0x9d});
  h.set(plc::RichiestaTasto, true);
  h.scans(3);
  EXPECT_EQ(field("TastoReset"), 0);
}

// The edge of the CNC reset, for the production log: one scan as a reset
// begins, whatever value the CNC gives it.
TEST_F(Keyboard, TheResetEdgeComesOncePerReset) {
  const struct {
    const char* what;
    std::vector<int16_t> reset;
    std::vector<int> edge;
  } cases[] = {
      {"a reset of three scans", {0, 1, 1, 1, 0, 1, 0}, {0, 1, 0, 0, 0, 1, 0}},
      {"an even reset", {0, 2, 2, 2, 0}, {0, 1, 0, 0, 0}},
      {"any non-zero value", {0, -1, 0x100, 4, 0}, {0, 1, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> edge, memory;
    for (int16_t r : c.reset) {
      h.set(plc::ResetCnc, r);
      h.scan();
      edge.push_back(h.get(plc::FronteResetCnc));
      memory.push_back(h.get(plc::MemoriaResetCnc));
    }
    EXPECT_EQ(edge, c.edge);
    for (size_t k = 0; k < c.reset.size(); ++k) EXPECT_EQ(memory[k], c.reset[k] != 0) << k;
  }
}

TEST_F(Keyboard, CallsTheKeyboardServicesThenTheOverrideService) {
  h.clear_calls();
  h.scan();
  std::vector<std::string> order;
  for (const host::Call& c : h.calls()) {
    const std::string n = c.name;
    if (n == "tasfukelvo" || n == "tastcnc" || n == "GestOvrCncMirt") order.push_back(n);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"tasfukelvo", "tastcnc", "GestOvrCncMirt"}));
  const auto ovr = h.calls_named("GestOvrCncMirt");
  ASSERT_EQ(ovr.size(), 1u);
  EXPECT_EQ(ovr[0].args.size(), 3u);
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(ovr[0].i(k), 0);
}

// The override byte of each axis by the first case of the table that
// applies: manual (fast jog or not), neither mode, automatic.
TEST_F(Keyboard, OverrideBytesFollowTheCncMode) {
  constexpr uint8_t R = 77, F = 55;  // rapid and feed override
  const char* const axes[] = {"OverrideAsse0", "OverrideAsse1", "OverrideAsse2", "OverrideAsse3",
                              "OverrideAsse4", "OverrideAsse5", "OverrideAsse6", "OverrideAsse7",
                              "OverrideAsse8", "OverrideAsse10", "OverrideAsse11"};
  const struct {
    const char* what;
    int16_t manuale, automatico;
    bool rapido;
    const char* carrelli;  // a carriage mode bit, or none
    uint8_t passo1, passo2;
    std::vector<int> bytes;  // axes 0-8, 10, 11
  } cases[] = {
      {"manual, fast jog", 1, 0, true, nullptr, 0, 0, {R, R, R, R, R, R, R, R, R, R, R}},
      {"manual, feed", 1, 0, false, nullptr, 0, 0, {F, F, F, F, F, F, F, F, F, F, F}},
      {"manual, torch 1 in a step", 1, 0, true, nullptr, 20, 0, {R, R, R, R, R, 100, R, R, R, R, R}},
      {"manual, torch 2 in step 150", 1, 0, false, nullptr, 0, 150, {F, F, F, F, F, F, 100, F, F, F, F}},
      {"manual, carriages 1 by inputs", 1, 0, true, "ModoCarrelli1Ingressi", 0, 0, {100, R, R, R, R, R, R, R, R, R, R}},
      {"manual, carriages 1", 1, 0, false, "ModoCarrelli1", 0, 0, {100, F, F, F, F, F, F, F, F, F, F}},
      {"manual, carriages 2 by inputs", 1, 0, true, "ModoCarrelli2Ingressi", 0, 0, {100, R, R, R, R, R, R, R, R, R, R}},
      {"manual, carriages 2", 1, 0, true, "ModoCarrelli2", 9, 9, {100, R, R, R, R, 100, 100, R, R, R, R}},
      {"manual wins over automatic", 0x100, 1, true, nullptr, 150, 0, {R, R, R, R, R, 100, R, R, R, R, R}},
      {"neither mode", 0, 0, true, "ModoCarrelli1", 150, 150, {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100}},
      {"automatic, torch 1 in step 150", 0, -1, true, nullptr, 150, 149, {100, 100, 100, 100, 100, R, 100, 100, 100, 100, 100}},
      {"automatic, torch 2 in step 150", 0, 1, false, "ModoCarrelli2", 151, 150, {100, 100, 100, 100, 100, 100, R, 100, 100, 100, 100}},
  };
  uint8_t* xin = h.shm().area(plc::Area::N_XIN);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int a : {9, 12, 13}) xin[0x80 + a] = 0xee;
    h.set(plc::OverrideRapido, R);
    h.set(plc::OverrideAvanzamento, F);
    h.set(plc::ModoManuale, c.manuale);
    h.set(plc::ModoAutomatico, c.automatico);
    h.set(plc::JogRapido, c.rapido);
    for (const char* m : {"ModoCarrelli1Ingressi", "ModoCarrelli1", "ModoCarrelli2Ingressi", "ModoCarrelli2"})
      set(m, c.carrelli && std::string(c.carrelli) == m);
    set("PassoPlasma1", c.passo1);
    set("PassoPlasma2", c.passo2);
    h.scan();
    std::vector<int> bytes;
    for (const char* a : axes) bytes.push_back(static_cast<int>(field(a)));
    EXPECT_EQ(bytes, c.bytes);
    for (int a : {9, 12, 13}) EXPECT_EQ(xin[0x80 + a], 0xee) << "axis " << a << " is never written";
  }
}

}  // namespace
