// The synchronisation summary, task by itself over shared memory: each input
// of the four lists alone raises or lowers its bit, with the conditions
// inside the lists, and nothing outside the lists counts. The names come from
// the lists of the machine's documentation, not from the task.
#include <set>
#include <string>

#include "internal.h"
#include "link/tasks.h"
#include "shared/DATI_PLC.h"

namespace {

struct Summary : Internal {
  host::FieldRef named(const std::string& name) {
    auto f = host::find_field(name);
    EXPECT_TRUE(f.has_value()) << "no field " << name;
    return f.value_or(host::FieldRef{});
  }
  void put(const std::string& name, double v) { named(name).write(h.shm(), v); }
  // A value that only a test of the whole byte or word sees: the high byte of
  // a word, the high bit of a byte.
  static double raised_value(const host::FieldRef& f) {
    switch (f.kind) {
      case host::FieldRef::Bit: return 1;
      case host::FieldRef::Byte: return 0x80;
      default: return 0x100;
    }
  }
  struct Bits {
    bool request, hold, alarm, clear;
  };
  Bits summary() {
    plc::PLC_SyncroCnc();
    return {h.get(plc::RichiestaCncPendente), h.get(plc::HoldRequest), h.get(plc::AlarmWordsActive),
            h.get(plc::AllClear)};
  }
  // Raises one input alone, takes the summary, and lowers it again.
  Bits alone(const std::string& name) {
    const host::FieldRef f = named(name);
    f.write(h.shm(), raised_value(f));
    const Bits b = summary();
    f.write(h.shm(), 0);
    return b;
  }
};

// The inputs of the hold request, in the order of its list.
const char* const kHold[] = {
    "CncFermo", "PassoOxy", "PassoWaterJet",
    "AssiNonAzzerati", "AzionamentiNonPronti", "MsgCollisioneTorcia1", "MsgCollisioneTorcia2",
    "MessaggioConsensoProcesso", "AttesaFineTaglio", "PreriscaldoOssiInCorso", "SfondamentoOssiInCorso",
    "AttesaSfondamento1", "AttesaSfondamento2", "PostTaglioOssiInCorso", "MsgMandrinoRoutine", "AttesaArco1",
    "AttesaArco2",
    "AttesaZona1",
    "AttesaZona2", "MancaIngresso7", "AccensioneFallita", "AllarmeSensoriCarrelli1", "AllarmeSensoriCarrelli2",
    "MsgContattoTorcia1", "MsgContattoTorcia2",
    "PassoAvvioWj", "PassoStopWj",
};

// What keeps the all-clear flag low, in the order of its list.
const char* const kBusy[] = {
    "TimerRun[15]",
    "SequenzaWjInCorso", "AttesaTorciaOn1", "AttesaTorciaOn2", "M50Pendente1", "M50Pendente2", "TestAccensione1",
    "TestAccensione2",
    "RichiestaBassaPressione", "RichiestaAltaPressione", "AttesaM61", "AttesaM63", "AvvioPompaInCorso",
    "ArrestoPompaInCorso",
    "TorciaDaProgramma1", "TorciaDaProgramma2", "AttesaDisattivazioneRetrace", "AttesaAttivazioneRetrace",
    "CutDbRequestPending", "PassaAMarcatura", "PassaATaglio", "CalibrazioneLeveInCorso", "FunzioneAusiliaria1",
    "FunzioneAusiliaria2", "ModoM198",
    "ModoM197",
    "AttesaMappatura", "SalvataggioCorrezioniInCorso", "AttivazioneFile0InCorso", "AttivazioneFile1InCorso",
    "CompilaErroriInCorso1", "CompilaErroriInCorso2", "CalibrazioneInCorso", "AttesaM110",
};

TEST_F(Summary, NothingSetIsAllClear) {
  const Bits b = summary();
  EXPECT_FALSE(b.request);
  EXPECT_FALSE(b.hold);
  EXPECT_FALSE(b.alarm);
  EXPECT_TRUE(b.clear);
}

TEST_F(Summary, EachRequestBitAloneIsPendingAndNoOtherBitIs) {
  const struct {
    const char* word;
    unsigned counted;  // bits 0 to counted - 1 count, the others not
  } words[] = {{"RichiesteCncA", 16}, {"RichiesteCncB", 14}, {"RichiesteCncC", 10}};
  for (const auto& w : words)
    for (unsigned b = 0; b < 16; ++b) {
      put(w.word, 1u << b);
      const Bits s = summary();
      put(w.word, 0);
      EXPECT_EQ(s.request, b < w.counted) << w.word << " bit " << b;
      EXPECT_FALSE(s.hold || s.alarm || !s.clear) << w.word << " bit " << b;
    }
}

TEST_F(Summary, EachInputOfTheHoldListAloneHoldsTheCnc) {
  for (const char* name : kHold) {
    const Bits s = alone(name);
    EXPECT_TRUE(s.hold) << name;
    EXPECT_FALSE(s.request || s.alarm || !s.clear) << name;
  }
  // A step counts as a whole byte, a step word as a whole word.
  for (double v : {1.0, 255.0}) {
    put("PassoOxy", v);
    EXPECT_TRUE(summary().hold) << v;
    put("PassoOxy", 0);
  }
  for (double v : {1.0, -1.0}) {
    put("PassoStopWj", v);
    EXPECT_TRUE(summary().hold) << v;
    put("PassoStopWj", 0);
  }
}

TEST_F(Summary, TwoHoldInputsCountOnlyOutsideTheirCondition) {
  // CncFermo holds only once the run bit of timer 16 has dropped (while its
  // off-delay keeps CncFermo up).
  put("CncFermo", 1);
  put("TimerRun[16]", 1);
  EXPECT_FALSE(summary().hold);
  put("TimerRun[16]", 0);
  EXPECT_TRUE(summary().hold);
  put("CncFermo", 0);
  // The zone wait holds only while the zone was not asked for by the other
  // machine.
  put("AttesaZona1", 1);
  put("ZonaRichiestaDaRemoto", 1);
  EXPECT_FALSE(summary().hold);
  put("ZonaRichiestaDaRemoto", 0);
  EXPECT_TRUE(summary().hold);
  put("AttesaZona1", 0);
  // The conditions alone hold nothing.
  EXPECT_FALSE(alone("TimerRun[16]").hold);
  EXPECT_FALSE(alone("ZonaRichiestaDaRemoto").hold);
}

// Every other message bit is outside the list: it neither holds the CNC nor
// counts as an alarm.
TEST_F(Summary, NoOtherMessageHoldsTheCnc) {
  std::set<std::pair<uint32_t, unsigned>> listed;
  for (const char* name : kHold) {
    const host::FieldRef f = named(name);
    if (f.kind == host::FieldRef::Bit && f.area == plc::Area::DATI_PLC && f.offset >= 0x1e64 && f.offset < 0x1e78)
      listed.insert({f.offset, f.bit});
  }
  ASSERT_EQ(listed.size(), 22u) << "the message bits of the list";
  for (uint32_t w = 0; w < 10; ++w)
    for (unsigned b = 0; b < 16; ++b) {
      const uint32_t offset = 0x1e64 + 2 * w;
      if (listed.count({offset, b})) continue;
      const plc::Bit f{plc::Area::DATI_PLC, offset, static_cast<uint8_t>(b)};
      h.set(f, true);
      const Bits s = summary();
      h.set(f, false);
      EXPECT_FALSE(s.hold || s.alarm || s.request || !s.clear) << "message word " << w << " bit " << b;
    }
}

TEST_F(Summary, AnyAlarmBitOrAnInterruptedRetraceIsAnAlarm) {
  for (unsigned w = 0; w < 10; ++w)
    for (unsigned b = 0; b < 16; ++b) {
      const std::string word = "Allarmi[" + std::to_string(w) + "]";
      put(word, 1u << b);
      const Bits s = summary();
      put(word, 0);
      EXPECT_TRUE(s.alarm) << word << " bit " << b;
      EXPECT_FALSE(s.hold || s.request || !s.clear) << word << " bit " << b;
    }
  const Bits s = alone("RetraceInterrotto");
  EXPECT_TRUE(s.alarm);
  EXPECT_FALSE(s.hold);
}

TEST_F(Summary, EachBusyInputAloneLowersTheAllClear) {
  for (const char* name : kBusy) {
    const Bits s = alone(name);
    EXPECT_FALSE(s.clear) << name;
    EXPECT_FALSE(s.hold || s.alarm || s.request) << name;
  }
  // M197 keeps the CNC only until timer 70 is done.
  put("ModoM197", 1);
  put("TimerDone[70]", 1);
  EXPECT_TRUE(summary().clear);
  put("ModoM197", 0);
  EXPECT_TRUE(summary().clear) << "the done bit alone";
  // The done bit of timer 15 and the other bits of the timer banks do not
  // count: only the run bit of timer 15.
  put("TimerRun[15]", 0);
  put("TimerDone[15]", 1);
  put("TimerOffDelay[15]", 1);
  put("TimerRun[14]", 1);
  EXPECT_TRUE(summary().clear);
}

}  // namespace
