#pragma once
// The record writers KVTELSND runs with.
#include "scrittori.h"

#include <memory>

namespace kv::invio {

// The writers of records B, E, F, G and H of this build.
std::unique_ptr<ScrittoriRecord> creaScrittoriRecord();

} // namespace kv::invio
