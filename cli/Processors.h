#pragma once

// The number of processors this process may run on; at least 1.
unsigned ProcessorCount();
