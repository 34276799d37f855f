// Machine-line screens: the pages and windows of the cutting machine. The
// screen program and this task talk through the exchange block: the screen
// writes the page it shows, the code of a soft key of that page and the code
// of a button of an open window; the task chooses the page, runs the page
// that is shown, and writes back the window sets and the state of every key.
// The call runs, in this order: the init-scan block (which ends the call),
// the choice of the page, the page shown, then the sections that every page
// shares, down to the status bar.
#include "link/conventions.h"
#include "link/tasks.h"
#include "screens.h"

namespace plc {
#include "PLC_Torlan_Taglio.fields"

namespace {

// On the init scans: the home page with only the main panel open, no code
// pending, the window sets 2 and 3 empty.
void inizio() {
  set(FinestreAperte1, bitset::only(10));
  set(ComandoPagina, 0.0);
  set(PaginaHmi, 1.0);
  set(ComandoHmi, 0.0);
  set(FinestreAperte3, 0.0);
  set(FinestreAbilitate3, 0.0);
  set(FinestreAperte2, 0.0);
  set(FinestreAbilitate2, 0.0);
}

// The process page of a technology; 0.0 for a technology that has none.
double pagina_della_tecnologia(int16_t tecnologia) {
  switch (tecnologia) {
    case 1: case 2: case 6: return 2.0;
    case 3: return 4.0;
    case 4: return 8.0;
    case 5: return 16.0;
    case 7: return 64.0;
    default: return 0.0;
  }
}

bool pagina_di_processo(double pagina) {
  return pagina == 2.0 || pagina == 4.0 || pagina == 8.0 || pagina == 16.0 || pagina == 64.0;
}

// The pages. Each writes the lamp, enabled and visible bits of its 8 soft
// keys and then acts on the code of its keys. Filled by later work.
void pagina_home() {}                   // page 1, with the start of the CAM program
void pagina_plasma() {}                 // page 2
void pagina_ossitaglio() {}             // page 4
void pagina_waterjet() {}               // page 8
void pagina_fresa() {}                  // page 16
void pagina_selezione_torce() {}        // page 32
void pagina_tecnologia7() {}            // page 64
void pagina_servizio() {}               // page 128, from the home page
void pagina_impostazione() {}           // page 512: the set-up functions of the line

// The page shown, as an unsigned 32-bit number; any other value runs no
// page.
void pagina_mostrata() {
  switch (bitset::bits(PaginaHmi)) {
    case 1: pagina_home(); break;
    case 2: pagina_plasma(); break;
    case 4: pagina_ossitaglio(); break;
    case 8: pagina_waterjet(); break;
    case 16: pagina_fresa(); break;
    case 32: pagina_selezione_torce(); break;
    case 64: pagina_tecnologia7(); break;
    case 128: pagina_servizio(); break;
    case 512: pagina_impostazione(); break;
    default: break;
  }
}

// The sections after the page, in the order they run. Filled by later work.
void tasti_cut_database_e_pannelli() {}      // cut-database keys, process panels, technology-7 adjustment
void finestra_servizio_e_barra5() {}         // window 10 and key bar 5
void processi_tempi_e_colori() {}            // fitted processes, tool times and colours
void finestra_tecnologia() {}                // technology window and technology keys
void tasti_manuali_e_routine_cnc() {}        // manual keys, CNC routine menu and windows, MDI hand-over
void finestra_gantry() {}                    // gantry window
void bit_finestra_calibrazione() {}          // sensor-calibration window bits
void finestra_sensori_altezza() {}           // window 12: height sensors of the waterjet heads
void finestra_pompa() {}                     // window 27: pump window of the waterjet page
void finestre_impostazione() {}              // windows 13, 14 and 15: two machines, sets, choice A/B
void finestre_mappatura() {}                 // height-map preparation windows
void tasti_correzione_altezza() {}           // held keys of the height trim
void tasti_blocco_tastatura() {}             // sensing-block keys of the height-map windows
void finestre_retrace_e_volantino() {}       // retrace, program-status and handwheel windows
void finestra_carrelli() {}                  // window 20: carriages
void parametri_plasma_e_ossitaglio() {}      // write-back of the plasma and oxy-fuel windows
void parametri_waterjet() {}                 // write-back of the waterjet windows
void finestre_fresa_tecnologia7_accensione() {}  // milling, technology-7 and ignition windows
void contatori_torce() {}                    // torch counters
void finestre_assi_inclinazione_valori() {}  // windows 30, 28 and 29
void finestra_avvio_pompe() {}               // window 36: pump start
void finestra_bevel_e_compensazione() {}     // window 37: bevel head and axis compensation
void barra_di_stato() {}                     // status bar, indicators, bar commands, refresh; clears ComandoHmi

}  // namespace

// The page to show. A page that the screens left without the home page's
// exit comes back as the home page. A cycle start in automatic brings the
// process page of the technology forward from any page, and a change of
// technology moves between the process pages. A code that the screen wrote
// for the page it showed is dropped when the page is forced to another one,
// so that no code meant for one page is acted on by another.
void scelta_pagina() {
  if (PaginaHmi == 0.0 && !SchermateChiuse) set(PaginaHmi, 1.0);
  const bool avvio = ModoAutomatico != 0 && CicloAttivo != 0 && TastoStart;
  if (avvio || (TecnologiaCambiata && pagina_di_processo(PaginaHmi))) {
    const double pagina = pagina_della_tecnologia(TecnologiaAttiva);
    if (pagina != 0.0 && pagina != PaginaHmi) {
      set(PaginaHmi, pagina);
      set(ComandoPagina, 0.0);
    }
  }
}

void PLC_Torlan_Taglio() {
  if (PrimoCiclo != 0) {
    inizio();
    return;
  }
  scelta_pagina();
  pagina_mostrata();

  set(ComandoPagina, 0.0);
  set(SchermateLineaAttive, true);
  set_bit(FinestreAperte1, 10, RtgBig == 0);
  set_bit(FinestreAbilitate1, 10, FinestreComuni == 0.0);

  tasti_cut_database_e_pannelli();
  finestra_servizio_e_barra5();
  processi_tempi_e_colori();
  finestra_tecnologia();
  tasti_manuali_e_routine_cnc();
  finestra_gantry();
  bit_finestra_calibrazione();
  finestra_sensori_altezza();
  finestra_pompa();
  finestre_impostazione();
  finestre_mappatura();
  tasti_correzione_altezza();
  tasti_blocco_tastatura();
  finestre_retrace_e_volantino();
  finestra_carrelli();
  parametri_plasma_e_ossitaglio();
  parametri_waterjet();
  finestre_fresa_tecnologia7_accensione();
  contatori_torce();
  finestre_assi_inclinazione_valori();
  finestra_avvio_pompe();
  finestra_bevel_e_compensazione();
  barra_di_stato();
}

}  // namespace plc
