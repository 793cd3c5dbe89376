#pragma once
// The record writers of records B, E, F, G and H as the generation run and
// the floppy count call them, in this order for every selected declaration:
//
//   FRONTESPIZIO   when the cover-page box is ticked and the declaration's
//                  FRONTESPIZIO row was found (the record set is on it);
//   MODQUADROST    with the declarant's own QUADROST rows (the fields
//                  scrittura::selezioneQuadroST selects), then once per
//                  linked agent with that agent's rows (only when there are
//                  rows; the cursor is on its first row); the run closes the
//                  last record with CHIUDIRECORD after the own rows and
//                  after the agents;
//   MODQUADROSX    with the QUADROSX rows in SEQ order (the cursor on its
//                  first row), when an amount or a mark of the section is set;
//   ESTRAILAVDIP, LAVDIPENDENTE   when the employee-income box is ticked;
//   ESTRAILAVAUT, LAVAUTONOMO     when the self-employment box is ticked.
//
// Before each call the run has set AziendaCorrente, DichiaranteCorrente,
// IndiceDichiarazione, reset ContatoreServizio and IndicatoreA for the
// declaration, zeroed NumeroModulo before ST and before SX, and set
// RecordGenerati. A writer encodes through the Codificatore it is given
// (its StatoInvio holds the run state, its archivio() the archive); record B
// goes through INIZIARECORDB, SCRIVIPOSIZIONE and MEMORIZZARECORDB.
//
// Failures: ErroreCodifica from the encoder may pass through; a writer's own
// failure is thrown as ErroreScrittore with its fixed text. A certification a
// G or H writer cannot write whole stops the run (certificazioneIncompleta).
#include "codificatore.h"

#include "platform/archive.h"

#include <QString>
#include <stdexcept>

namespace kv::invio {

// A failure inside a record writer: the error's number and description, the
// writer's fixed text ("Creazione quadro ST - Contattare Trevalon servizi"),
// the field being written and, for records G and H, the payee.
class ErroreScrittore : public std::runtime_error {
public:
    ErroreScrittore(int numero, const QString &descrizione, const QString &testoFisso, const QString &campo = QString(),
                    const QString &percipiente = QString())
        : std::runtime_error(descrizione.toStdString()), numero(numero), descrizione(descrizione),
          testoFisso(testoFisso), campo(campo), percipiente(percipiente) {}
    int numero;
    QString descrizione;
    QString testoFisso;
    QString campo;
    QString percipiente;
};

class ScrittoriRecord {
public:
    virtual ~ScrittoriRecord() = default;
    virtual void FRONTESPIZIO(Codificatore &c, db::Recordset &frontespizio) = 0;
    virtual void MODQUADROST(Codificatore &c, db::Cursor &righe) = 0;
    virtual void MODQUADROSX(Codificatore &c, db::Cursor &righe) = 0;
    virtual void ESTRAILAVDIP(Codificatore &c) = 0;
    virtual void LAVDIPENDENTE(Codificatore &c) = 0;
    virtual void ESTRAILAVAUT(Codificatore &c) = 0;
    virtual void LAVAUTONOMO(Codificatore &c) = 0;
    // Called when a run has coded its last declaration, or failed: what the
    // writers kept for the run is let go.
    virtual void fineGenerazione() {}
};

} // namespace kv::invio
