#pragma once
// The state the print window shares with its runs and its page printers:
// switches that carry the job protocol between a run and a page printer,
// the counters shown in the progress line, the amounts mode and the work
// values of the amount formatter. One object lives as long as the window;
// every run and page printer reads and writes the same one.
#include <QString>

namespace kv {

struct StatoStampa {
    int NDICH = 0;              // line of the chosen-returns list being printed
    QString PORTA;              // "(Stampante di rete)" or "(Stampante locale)"
    int SWSTAMPA_ERR = 0;       // 1: a page printer asks the run to stop
    int SWST_SINOSINGOLO = 0;   // 1: the current job printed something (send it)
    int SWST_SINO = 0;          // 1: the run printed some page
    int SW_TRONCATO = 0;        // 0 whole units, 1 amounts with decimals
    QString NOMESTAMPANTE;      // device name in capitals, a blank, PORTA
    double NPROGRMODULO = 0;    // module being printed within a section
    double NPROGRCERTIF = 0;    // certification of the current payee in the run
    int Swnewpage = 0;          // 1 once a section job has a page
    QString APPO;               // payee of the previous certification
    double StartPos = 0;        // line of the next section SX row (cm)
    double VALORE = 0;          // the number last formatted
    QString CAMPOINSTAMPA;      // text about to be printed
    double nmodulotot = 0;      // modules of the section being printed
    int dadovetutti = 0;        // 1: staged from the single-return list
    int dadovesingolo = 0;      // single-return kind: 0 employment, 1 self-employment
    double STRIGATOP1 = 0;      // first line of the current section ST row (cm)
    double STRIGATOP2 = 0;      // second line of the current section ST row (cm)
    double SW_REGCOM = 0;       // 1: the current surtax row printed an amount

    // Certifications of the run whose pages failed (other than a printer
    // failure): the run goes on but does not end with "Stampa terminata".
    int certificazioniFallite = 0;
};

} // namespace kv
