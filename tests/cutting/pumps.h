// A waterjet machine (waterjet type 1, technology 4) with its high-pressure
// pumps, as the scan drives them: the pump types and the machine variables
// are set before the init scans, and the machine is on (machine_on of the
// common fixture). Both head selectors are on and both heads present, so
// that the heads stay as a test sets them; they start off.
#pragma once
#include <cmath>
#include <initializer_list>
#include <string>

#include "fixture.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/N_VERRE.h"
#include "shared/timers.h"

struct Pumps : Plc {
  struct Fitting {
    double tipo1 = 0.0, tipo2 = 0.0, due_pompe = 0.0;
    double tempo_avvio = 2.0;  // TempoAvvioPompaWj, the preset of T52
    double waterjet = 1.0;     // TipoWaterJet
  };

  // The machine variables, then the init scans, then the machine on for a
  // while.
  void start(const Fitting& f) {
    h.set(plc::TipoWaterJet, f.waterjet);
    h.set(plc::TipoPompa1, f.tipo1);
    h.set(plc::TipoPompa2, f.tipo2);
    h.set(plc::DuePompe, f.due_pompe);
    h.set(plc::TempoAvvioPompaWj, f.tempo_avvio);
    set("PresenzaTestaWj2", 1.0);
    h.scans(2);
    machine_on(true);
    h.force(named("ConsensoProcesso"), 1);  // the process permitted
    h.force(named("SelettoreTestaWj1"), 1);
    h.force(named("SelettoreTestaWj2"), 1);
    h.run_for(2.5);
    put(plc::TestaWj1Attiva, false);
    put(plc::TestaWj2Attiva, false);
  }

  // An auxiliary function for the next scan, and that scan.
  void function(uint8_t code) {
    h.function_a(code);
    h.scan();
  }

  bool on(plc::Bit b) { return h.get(b); }
  void put(plc::Bit b, bool v) { h.set(b, v); }

  // Scans until the bit changes from what it is now; the number of scans
  // that it kept its value (the scan that changed it included), or -1 when
  // it did not change within `limit` scans.
  int scans_until_change(plc::Bit b, int limit) {
    const bool was = on(b);
    for (int n = 1; n <= limit; ++n) {
      h.scan();
      if (on(b) != was) return n;
    }
    return -1;
  }

  // High pressure (AltaPressione set) on the pumps of the active heads: for
  // each row, the pumps' fitting and the heads active, and the high-pressure
  // output each pump must show.
  struct HeadsAndPumps {
    double due_pompe;
    bool testa1, testa2;
    bool pompa1, pompa2;
  };
  void expect_high_pressure(std::initializer_list<HeadsAndPumps> rows) {
    put(plc::AltaPressione, true);
    for (const HeadsAndPumps& c : rows) {
      SCOPED_TRACE(std::to_string(c.due_pompe) + (c.testa1 ? " head 1" : "") + (c.testa2 ? " head 2" : ""));
      h.set(plc::DuePompe, c.due_pompe);
      put(plc::TestaWj1Attiva, c.testa1);
      put(plc::TestaWj2Attiva, c.testa2);
      h.scan();
      EXPECT_EQ(on(plc::AltaPressionePompa1), c.pompa1);
      EXPECT_EQ(on(plc::AltaPressionePompa2), c.pompa2);
    }
  }
};
