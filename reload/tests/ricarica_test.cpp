#include "reload/ricarica.h"
