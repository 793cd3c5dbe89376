#pragma once
// Records H: the self-employment certifications of a declaration and of the
// linked companies it presents, listed first in the run's private work list
// TABAPPOSTAMPA and then written one module per payee.
#include "codificatore.h"

#include "platform/archive.h"

namespace kv::invio::scrittura {

// Empties TABAPPOSTAMPA and lists in it the declaration's own QUADROLAUT
// certifications, then each linked company's (ANAGSOSTITUTI by CFS), each
// company's by payee and ascending SEQ, numbered by ncomunicaz from 1: its
// payees resident abroad first (the file shows them with no code), by the
// registry data the file carries of them, then the others by code.
// Every certification of the declaration (CFD its own, CODAZI its own or a
// linked agent's) must then be in the list, as record B counts them all:
// the first one that is not (a CFS that is neither the declarant's nor its
// company's) stops the run, naming it. Archive errors pass through.
void ESTRAILAVAUT(Codificatore &c);

// Walks the work list: a certification whose QUADROLAUT row or fee payee is
// missing stops the run, naming it (certificazioneIncompleta); each run of
// consecutive certifications of one payee is one module (1, 2, 3 ...), its
// certifications at rigo 1, 2, 3 ... A failure while a certification is
// written is thrown as ErroreScrittore with "Creazione lavoro autonomo -
// Contattare Trevalon servizi" and the payee; other archive errors pass
// through to the run.
void LAVAUTONOMO(Codificatore &c);

} // namespace kv::invio::scrittura
