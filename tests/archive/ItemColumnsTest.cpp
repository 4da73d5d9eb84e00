#include "ArchiveWindowFixture.h"
