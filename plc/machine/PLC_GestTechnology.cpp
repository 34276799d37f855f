// Technology selection and usage counters. Auxiliary function 20 selects the
// active tool, the technology, which is published to the CNC and to the
// operator screen; the use of the tools is counted: lifetime hours, minutes
// and seconds per tool, seconds and starts per part program, the time with
// the machine-on input present and two cut path lengths. The task runs before
// the axes and process tasks, so they see a technology selected in this scan.
#include "link/conventions.h"
#include "link/tasks.h"
#include "technology.h"
#include "shared/N_VERRE.h"
#include "shared/usage_counters.h"

namespace plc {
#include "PLC_GestTechnology.fields"

namespace {

// The technologies that function 20 selects, each only while its process is
// fitted (6 and 7 on the same variable).
struct Selection {
  int16_t tecnologia;
  Double fitted;
};
inline constexpr Selection kSelections[] = {
    {1, TipoPlasma1}, {2, TipoPlasma2},     {3, TipoOssi},        {4, TipoWaterJet},
    {5, PresenzaFresa}, {6, AbilitaDueTorce}, {7, AbilitaDueTorce},
};

// A tool whose cutting (or water) time is counted: the technologies it
// belongs to, the output that shows it working, its seconds of the program
// and its lifetime counter.
struct Tool {
  int16_t tecnologia, anche;
  const Bit* uscita;  // none (oxy-fuel): it counts whenever its technology cuts
  UWord secondi_programma;
  TimeCounter tempo;
};
inline constexpr Tool kTools[] = {
    {1, 6, &TorciaOn1, SecondiTorcia1Programma, kTempoTorcia1},
    {2, 6, &TorciaOn2, SecondiTorcia2Programma, kTempoTorcia2},
    {3, 3, nullptr, SecondiOssiProgramma, kTempoOssitaglio},
    {4, 4, &AcquaTesta1, SecondiAcquaTesta1Programma, kTempoAcquaTesta1},
    {4, 4, &AcquaTesta2, SecondiAcquaTesta2Programma, kTempoAcquaTesta2},
};

// The tool works: its output is on, or it has none.
bool lavora(const Tool& t) { return t.uscita == nullptr || *t.uscita; }

// The starts of the program.
inline constexpr UWord kStarts[] = {AccensioniTorcia1, AccensioniTorcia2, AvviiOssi, AvviiAcquaTesta1,
                                    AvviiAcquaTesta2};

uint16_t plus_one(uint16_t v) { return static_cast<uint16_t>(v + 1u); }

// One second more. The seconds carry past 59; then the minutes carry past 59,
// whether or not the seconds did (so a value above 59 that the screen wrote
// is carried at the next advance); the hours wrap at 65536.
void advance_one_second(const TimeCounter& c) {
  set(c.secondi, plus_one(c.secondi));
  if (c.secondi > 59) {
    set(c.secondi, 0);
    set(c.minuti, plus_one(c.minuti));
  }
  if (c.minuti > 59) {
    set(c.minuti, 0);
    set(c.ore, plus_one(c.ore));
  }
}

void select_torches(bool torcia1, bool torcia2) {
  set(Processo1Selezionato, torcia1);
  set(Processo2Selezionato, torcia2);
}

// What the technology publishes; a field that its row leaves alone keeps the
// value of the technology before (technology 7 keeps the index and the value),
// and a technology outside 1 to 7 publishes nothing.
void publish(int16_t tecnologia) {
  switch (tecnologia) {
    case 1:
      set(ValoreTecnologiaAttiva, V909);
      set(TechnologyIndex, 0);
      select_torches(true, false);
      break;
    case 2:
      set(ValoreTecnologiaAttiva, V939);
      set(TechnologyIndex, 1);
      select_torches(false, true);
      break;
    case 3:
      set(ValoreTecnologiaAttiva, V907);
      set(TechnologyIndex, 2);
      set(TempoRampaOverride, TempoRampaOverrideOssi);
      break;
    case 4:
      set(ValoreTecnologiaAttiva, V965);
      set(TechnologyIndex, 3);
      break;
    case 5: set(TechnologyIndex, 4); break;
    case 6:
      set(ValoreTecnologiaAttiva, V909);
      set(TechnologyIndex, 5);
      select_torches(true, true);
      break;
    case 7: break;
    default: return;
  }
  set(TechnologyNumber, tecnologia);
  set(PlcTechnology, tecnologia);
}

void count_start(UWord counter, bool start) {
  if (start) set(counter, plus_one(counter));
}

// A path length grows by the motion of one scan. A position that is not a
// number, or an infinite one, gives no motion to add, so the length, which
// is kept for the life of the machine, never becomes one itself.
void add_path(Double length, double motion) {
  const double sum = length + motion;
  if (is_finite(motion) && is_finite(sum)) set(length, sum);
}

}  // namespace

bool tecnologia_selezionabile(int16_t tecnologia) {
  for (const Selection& s : kSelections)
    if (tecnologia == s.tecnologia) return s.fitted > 0.0;
  return false;
}

void PLC_GestTechnology() {
  // 1. Selection by function 20, in or out of cycle, on every scan of it.
  if (funzione(20) && tecnologia_selezionabile(ParametroFunzione)) set(TecnologiaAttiva, ParametroFunzione);

  // 2. A change of technology, for one scan.
  set(TecnologiaCambiata, TecnologiaAttiva != TechnologyPrev);
  set(TechnologyPrev, TecnologiaAttiva);

  // 3. Publishing.
  publish(TecnologiaAttiva);

  // 4. A torch without its permission.
  set(MsgTorciaSenzaConsenso, MacchinaAccesa && TorciaSenzaConsenso);

  // 5. Cutting and water times, each second while a cut runs and the CNC moves.
  const bool taglio_in_corso = TaglioOn && !CncFermo;
  if (taglio_in_corso && SecondPulse)
    for (const Tool& t : kTools)
      if ((TecnologiaAttiva == t.tecnologia || TecnologiaAttiva == t.anche) && lavora(t)) {
        set(t.secondi_programma, plus_one(t.secondi_programma));
        advance_one_second(t.tempo);
      }

  // 6. Function 99 in cycle: the program's seconds start again.
  const bool fine_programma = funzione_in_ciclo(99);
  if (fine_programma)
    for (const Tool& t : kTools) set(t.secondi_programma, 0);

  // 7. Starts, whether or not the cut is on.
  count_start(AccensioniTorcia1, AvvioTorcia1);
  count_start(AccensioniTorcia2, AvvioTorcia2);
  count_start(AvviiOssi, AvvioTaglioOssi);
  count_start(AvviiAcquaTesta1, FronteAcqua && AcquaTesta1);
  count_start(AvviiAcquaTesta2, FronteAcqua && AcquaTesta2);

  // 8. Function 99 in cycle: the program's starts start again, after the
  // starts of this scan have been counted.
  if (fine_programma)
    for (UWord c : kStarts) set(c, 0);

  // 9. Path lengths: the motion of one scan, from the positions that the axes
  // task read in the scan before.
  if (taglio_in_corso) {
    set(DeltaAsse1, magnitude(QuotaPrecedenteAsse1 - QuotaAsse1));
    set(DeltaAsse0, magnitude(QuotaPrecedenteAsse0 - QuotaAsse0));
    add_path(PathLength1, square_root(DeltaAsse1 * DeltaAsse1 + DeltaAsse0 * DeltaAsse0));
    set(DeltaAsse10, magnitude(QuotaPrecedenteAsse10 - QuotaAsse10));
    add_path(PathLength2, square_root(DeltaAsse1 * DeltaAsse1 + DeltaAsse10 * DeltaAsse10));
  }

  // 10. Time with the machine-on input present.
  if (SecondPulse && IngressoMacchinaAccesa) advance_one_second(kTempoMacchinaAccesa);
}

}  // namespace plc
