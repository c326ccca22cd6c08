#pragma once

#include "einvoice/codes.h"

namespace codeliste {
/// The codes of `liste`, each between blanks (" 380 381 … ").
const char* codes(Liste liste);
} // namespace codeliste
