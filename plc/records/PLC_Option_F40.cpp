// The production event log for a plant system: one record per production
// event in a comma-separated file per day. The events are detected here;
// their texts and the program name go into HMI text slots, their class and
// code into DATI_PLC, and the host appends the variable set "OPZ_F40" to
// the day's file (var_save_csv), composing the record itself.
//
// The set-up runs on the first enabled scan as on an enabled init scan. A
// new day's file stays new across the init scans until its first record is
// accepted.
// Functions 2 and 99 count once per function, on their edge. An alarm code
// stays with its own event, whichever record is written first. The day's
// first record says it is the first as long as its call has not been
// accepted, and the writer's retry counters end only with a record written
// or the reset key. The writer waits while a save or a restore of the
// variable set uses the host's services.
#include "link/calendar.h"
#include "link/conventions.h"
#include "link/numeric.h"
#include "link/tasks.h"
#include "link/text.h"
#include "records/variable_sets.h"
#include "shared/N_VERRE.h"

namespace plc {
#include "PLC_Option_F40.fields"

namespace {

enum PassiScrittura : int16_t {
  Attende = 0,
  Evento = 10,
  Invia = 15,
  Stato = 20,
  Occupato = 30,
  ErroreInvio = 40,
  ErroreStato = 50,
  Bloccato = 100,
};

enum PassiFiltro : int16_t { FiltroRiposo = 0, AllarmePresente = 10, AllarmeRimosso = 20, FiltroFine = 30 };

// What goes into slots 1 and 2 with an event's text.
enum class Nome : uint8_t { Nessuno, Prima, Dopo, DopoConVuoto };

struct EventoF40 {
  uint8_t bit;  // of RichiesteEventoF40
  const char* testo;
  int16_t classe, codice;
  Nome nome;
};

// By priority.
constexpr EventoF40 kEventi[] = {
    {12, "Programma Terminato per Reset", 1, 2, Nome::Prima},
    {11, "Programma Sospeso - Cnc in Hold", 1, 3, Nome::Nessuno},
    {7, "Programma Sospeso - Cnc in Allarme", 1, 5, Nome::Nessuno},
    {10, "Programma Ripreso - Cnc in Esecuzione", 1, 4, Nome::Nessuno},
    {9, "Programma Sospeso - Cnc in Jog", 1, 6, Nome::Prima},
    {8, "Programma Ripreso con Riposizionamento", 1, 7, Nome::Prima},
    {6, "Codice Allarme Presente", 1, 8, Nome::Nessuno},
    {2, "Codice Allarme Rimosso", 1, 8, Nome::Nessuno},
    {3, "Commento da Part Program", 3, 1, Nome::Nessuno},
    {5, "Programma Avviato", 2, 1, Nome::DopoConVuoto},
    {4, "Programma Terminato - M02", 2, 2, Nome::Dopo},
    {0, "Stampa stato macchina", 3, 3, Nome::Nessuno},
    {1, "Stampa a tempo", 3, 2, Nome::Nessuno},
};
constexpr uint8_t kAllarmePresente = 6, kAllarmeRimosso = 2, kCommento = 3, kStampaATempo = 1;

constexpr char kSetF40[] = "OPZ_F40";
constexpr char kPrefisso[] = "D:\\MES\\Factory_4.0-";
constexpr uint16_t kSlotEvento = 0, kSlotProgramma = 1, kSlotVuoto = 2, kSlotFile = 10;

constexpr size_t kNome = 104;
Text<kNome> TodayNameProgram;
char PreviousNameProgram[kNome];
char ActiveProgramExecution[100];
// GetPPSel fills a buffer of the longest path the CNC names.
char NomeProgrammaCnc[260];
struct Data {
  int16_t giorno, mese, anno;
} actual_date;
long32 Esito_Save_Csv;
long32 Esitovar_status;
uint16_t Retry_Save_Csv;
uint16_t Retry_Var_Status;
bool AbilitatoPrima;  // the log was enabled on the scan before
// A new day's file not yet told to the host: kept across the init scans,
// whose clearing would otherwise lose it.
bool FileNuovoDaSegnalare;
bool MemM02, MemM99;
// The CNC alarm code of each alarm event, kept with its request.
int16_t CodicePresente, CodiceRimosso;

void passo(PassiScrittura p) { set(PassoScritturaF40, static_cast<int16_t>(p)); }

// A send or a status that failed: the record sent again, until a count of
// five failures stops the writer until the reset key.
void riprova(uint16_t fallimenti) {
  if (fallimenti < 5) {
    passo(Invia);
  } else {
    passo(Bloccato);
    set(EventoF40InAttesa, false);
  }
}
void filtro(PassiFiltro p) { set(PassoFiltroAllarmiF40, static_cast<int16_t>(p)); }

Bit richiesta(uint8_t evento) { return bit_of(RichiesteEventoF40, evento); }
void richiedi(uint8_t evento) { set(richiesta(evento), true); }
void ritira(uint8_t evento) { set(richiesta(evento), false); }

Bit allarmi(unsigned n) { return bit_of(StatoAllarmiCnc, n); }
Bit modo(unsigned n) { return bit_of(ModoLog, n); }

// The name of the selected part program, cut to its text and terminated.
void programma_selezionato() {
  NomeProgrammaCnc[0] = 0;
  GetPPSel(NomeProgrammaCnc);
  NomeProgrammaCnc[sizeof NomeProgrammaCnc - 1] = 0;
  copy_text(ActiveProgramExecution, sizeof ActiveProgramExecution, NomeProgrammaCnc);
}

// A number in decimal, with a leading "0" below 10 when asked.
void aggiungi_numero(Text<kNome>& t, int value, bool due_cifre) {
  char cifre[16] = {};
  itoa(value, cifre, 10);
  cifre[sizeof cifre - 1] = 0;
  if (due_cifre && value >= 0 && value < 10) t.add("0");
  t.add(cifre, sizeof cifre);
}

// A duration in seconds, or its default when it is no positive number.
double durata(double v, double predefinita) { return is_finite(v) && v > 0.0 ? v : predefinita; }

void imposta() {
  set_csv_param(0, 0, 0);
  if (durata(PeriodoLogProduzione, 0.0) == 0.0) set(PeriodoLogProduzione, 5.0);
  if (durata(RitardoStatoF40, 0.0) == 0.0) set(RitardoStatoF40, 3.0);
  WrASWCSstr(kSlotEvento, "");
  WrASWCSstr(kSlotProgramma, "");
  WrASWCSstr(kSlotVuoto, "");
  char slot[100] = {};
  RdASWCSstr(kSlotFile, slot, sizeof slot);
  slot[sizeof slot - 1] = 0;
  TodayNameProgram.clear();
  TodayNameProgram.add(slot, sizeof slot);
  set(EventoF40InAttesa, false);
  passo(Attende);
}

// Step 10: the first event requested, by priority, into the fields and slots.
void prendi_evento() {
  for (const EventoF40& e : kEventi) {
    if (!richiesta(e.bit)) continue;
    set(ClasseEventoF40, e.classe);
    set(CodiceEventoF40, e.codice);
    set(CodiceAllarmeF40, e.bit == kAllarmePresente ? CodicePresente
                          : e.bit == kAllarmeRimosso ? CodiceRimosso
                                                     : int16_t{0});
    if (e.nome == Nome::Prima) WrASWCSstr(kSlotProgramma, ActiveProgramExecution);
    WrASWCSstr(kSlotEvento, e.testo);
    if (e.nome == Nome::Dopo || e.nome == Nome::DopoConVuoto) WrASWCSstr(kSlotProgramma, ActiveProgramExecution);
    if (e.nome == Nome::DopoConVuoto) WrASWCSstr(kSlotVuoto, "");
    ritira(e.bit);
    return;
  }
}

void fine_scrittura() {
  set(EventoF40InAttesa, false);
  Retry_Save_Csv = 0;
  Retry_Var_Status = 0;
}

bool allarme_filtrato(int32_t codice) {
  return (codice >= 18500 && codice <= 18999) || (codice >= 19600 && codice <= 19799);
}

// Steps 10 and 20 of the filter: the code of an alarm that appeared or went
// raises its event unless it is one of the filtered codes.
void filtra(uint8_t evento, int16_t& codice) {
  const int32_t c = CodiceAllarmeCnc;
  if (!allarme_filtrato(c)) {
    richiedi(evento);
    codice = static_cast<int16_t>(c);
    set(CodiceAllarmeF40, codice);
    filtro(FiltroFine);
  } else {
    set(allarmi(2), allarmi(1));
    set(CodiceAllarmeF40, int16_t{0});
    filtro(FiltroRiposo);
  }
}

}  // namespace

void PLC_Option_F40() {
  // 1.
  set(TempoCorrenteF40, time(nullptr));
  const tm* oggi = localtime(nullptr);
  actual_date.giorno = static_cast<int16_t>(oggi->tm_mday);
  actual_date.mese = static_cast<int16_t>(oggi->tm_mon + 1);
  actual_date.anno = static_cast<int16_t>(oggi->tm_year + 1900);

  // 2.
  if (AbilitaOpzioneF40 == 0.0) {
    AbilitatoPrima = false;
    return;
  }

  // 3.
  if (PrimoCiclo != 0 || !AbilitatoPrima) imposta();
  AbilitatoPrima = true;

  // 4.
  load(TimerLogProduzione, durata(PeriodoLogProduzione, 5.0));
  load(TimerStatoF40, durata(RitardoStatoF40, 3.0));
  WrASWCSstr(kSlotFile, TodayNameProgram.str());
  PreviousNameProgram[0] = 0;
  RdASWCSstr(kSlotFile, PreviousNameProgram, 100);
  PreviousNameProgram[sizeof PreviousNameProgram - 1] = 0;

  // 5. The day's file, named while the CNC is not working.
  if (!CncInLavoro) {
    TodayNameProgram.clear();
    TodayNameProgram.add(kPrefisso);
    aggiungi_numero(TodayNameProgram, actual_date.anno, false);
    aggiungi_numero(TodayNameProgram, actual_date.mese, true);
    aggiungi_numero(TodayNameProgram, actual_date.giorno, true);
  }
  if (!same_text(TodayNameProgram.str(), PreviousNameProgram, kNome)) {
    set(NuovoFileF40, true);
    WrASWCSstr(kSlotFile, TodayNameProgram.str());
  }
  if (NuovoFileF40) FileNuovoDaSegnalare = true;
  if (FileNuovoDaSegnalare) set(NuovoFileF40, true);

  // 6. The timed record.
  run(TimerLogProduzione, !done(TimerLogProduzione) && modo(0) && PassoScritturaF40 == Attende && !CncInHold);
  set(FronteT80, done(TimerLogProduzione) && !MemT80);
  set(MemT80, done(TimerLogProduzione));
  if (FronteT80) richiedi(kStampaATempo);

  // 7. The CNC's mode.
  const bool automatico = ModoAutomatico != 0;
  set(modo(0), automatico && CncInLavoro);
  set(modo(1), ModoManuale != 0 || ModoMdi != 0);
  set(modo(2), (ModoAzzeramento & 1) != 0);
  set(modo(3), !modo(0) && !modo(1) && !modo(2));
  set(ModoLogCambiato, ModoLog != ModoLogPrecedente);
  if (ModoLog != 0) run(TimerStatoF40, true);
  if (ModoLogCambiato) run(TimerStatoF40, false);
  set(ModoLogPrecedente, ModoLog);
  set(FronteT81, done(TimerStatoF40) && !MemT81);
  set(MemT81, done(TimerStatoF40));

  const bool in_lavoro = automatico && CncInLavoro;

  // 8. Resumed after a hold.
  set(FronteRipresaF40, in_lavoro && !CncInHold && MemHoldF40 && !MemRipresaF40);
  set(MemRipresaF40, in_lavoro && !CncInHold && MemHoldF40);
  if (FronteRipresaF40) richiedi(10);
  if (cnc_reset() || FronteHoldF40) ritira(10);

  // 9. Held.
  set(FronteHoldF40, in_lavoro && CncInHold && !MemHoldF40 && AllarmePlc == 0 && AllarmeCnc == 0 && !cnc_reset());
  set(MemHoldF40, in_lavoro && CncInHold && !cnc_reset());
  if (FronteHoldF40) richiedi(11);
  if (cnc_reset() || FronteRipresaF40) ritira(11);

  // 10. Jog.
  set(FronteJogF40, ModoManuale != 0 && ProgrammaSospeso != 0 && !MemJogF40);
  set(MemJogF40, ModoManuale != 0 && ProgrammaSospeso != 0);
  if (FronteJogF40) {
    richiedi(9);
    programma_selezionato();
  }
  if (cnc_reset() || ModoManuale == 0) ritira(9);

  // 11. Repositioning.
  set(FronteRiposizionamentoF40, ModoRiposizionamento != 0 && CncInLavoro && !MemRiposizionamentoF40);
  set(MemRiposizionamentoF40, ModoRiposizionamento != 0 && CncInLavoro);
  if (FronteRiposizionamentoF40 || RichiestaRiposizionamento1 || RichiestaRiposizionamento2) {
    richiedi(8);
    programma_selezionato();
  }
  if (reset_outside_retrace()) ritira(8);

  // 12. Reset.
  set(FronteResetF40, in_lavoro && FronteResetCnc && !MemResetF40);
  set(MemResetF40, automatico && (CncInLavoro || MemResetF40) && cnc_reset());
  if (FronteResetF40 && (FaseRetrace & 0x10) == 0) {
    richiedi(12);
    programma_selezionato();
  }
  if (PrimoCiclo != 0) ritira(12);

  // 13. End of program, once per function 2.
  if (edge(automatico && CicloAttivo != 0 && funzione(2), MemM02)) {
    set(ContatoreFineProgramma, static_cast<int32_t>(static_cast<uint32_t>(ContatoreFineProgramma) + 1u));
    richiedi(4);
    programma_selezionato();
  }

  // 14. Start of program, once per function 99.
  if (edge(automatico && CicloAttivo != 0 && funzione(99), MemM99)) {
    richiedi(5);
    programma_selezionato();
  }

  // 15. A comment of the part program.
  if (CicloAttivo != 0 && StrobeCommento && CodiceCommento == 206 && ParametroCommento == 2 &&
      CodiceFunzioneEstesa == 2)
    richiedi(kCommento);

  // 16. Function 110 holds the part program until the comment is written.
  if (funzione_in_ciclo(110) && !AttesaM110) set(AttesaM110, true);
  else if (!richiesta(kCommento) && PassoScritturaF40 == Attende) set(AttesaM110, false);

  // 17.
  set(allarmi(0), true);

  // 18. The CNC alarm codes.
  const bool nuovo_stato = allarmi(1) != allarmi(2);
  const bool scrittore_libero = PassoScritturaF40 == Attende;
  switch (static_cast<int16_t>(PassoFiltroAllarmiF40)) {
    case FiltroRiposo:
      if (nuovo_stato && allarmi(3) && !allarmi(4) && !richiesta(kAllarmePresente) && scrittore_libero)
        filtro(AllarmePresente);
      else if (nuovo_stato && allarmi(4) && !allarmi(3) && !richiesta(kAllarmeRimosso) && scrittore_libero)
        filtro(AllarmeRimosso);
      break;
    case AllarmePresente: filtra(kAllarmePresente, CodicePresente); break;
    case AllarmeRimosso: filtra(kAllarmeRimosso, CodiceRimosso); break;
    case FiltroFine:
      set(allarmi(2), allarmi(1));
      filtro(FiltroRiposo);
      break;
    default: break;
  }

  // 19.
  if (RichiesteEventoF40 != 0) set(EventoF40InAttesa, true);

  // 20. The writer, one event a pass.
  switch (static_cast<int16_t>(PassoScritturaF40)) {
    case Attende:
      if (EventoF40InAttesa) passo(Evento);
      break;
    case Evento:
      prendi_evento();
      passo(Invia);
      break;
    case Invia: {
      if (salvataggio_in_corso() || ripristino_in_corso()) break;
      const bool primo = NuovoFileF40;
      Esito_Save_Csv = var_save_csv(kSetF40, TodayNameProgram.str(), primo ? 1 : 0);
      if (Esito_Save_Csv == 2) {
        set(NuovoFileF40, false);
        FileNuovoDaSegnalare = false;
        passo(Stato);
      } else if (Esito_Save_Csv == 3) {
        ++Retry_Save_Csv;
        passo(Occupato);
      } else if (Esito_Save_Csv < 0) {
        ++Retry_Save_Csv;
        passo(ErroreInvio);
      }
      break;
    }
    case Stato:
      Esitovar_status = var_status();
      if (Esitovar_status == 1) {
        passo(Attende);
        set(CodiceAllarmeF40, int16_t{0});
        fine_scrittura();
      } else if (Esitovar_status < 0) {
        ++Retry_Var_Status;
        passo(ErroreStato);
      }
      break;
    case Occupato:
    case ErroreInvio: riprova(Retry_Save_Csv); break;
    case ErroreStato: riprova(Retry_Var_Status); break;
    case Bloccato:
      if (TastoReset) {
        passo(Attende);
        fine_scrittura();
      }
      break;
    default: break;
  }
}

}  // namespace plc
