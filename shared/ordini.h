#pragma once
// The orders and filters of the suite's lists, one family for every
// program: a list of declarations (companies, declarants, linked
// companies) and a list of persons (payees, fee payees) each take one of
// these, and the window's option buttons map onto them in this order.
namespace kv {

// A list of declarations: by company code, by fiscal code, by name
// (surname, first name, denomination of the declarants; surname or
// denomination, first name of the linked companies).
enum class OrdineDichiarazioni { CodiceAzienda = 0, CodiceFiscale = 1, Denominazione = 2 };

// A list of persons: by fiscal code, by name (surname, first name).
enum class OrdinePercettori { CodiceFiscale = 0, Nominativo = 1 };

// A list of persons: all of them, or only those with certifications of the
// company.
enum class FiltroPercettori { Tutti = 0, ConCertificazioni = 1 };

} // namespace kv
