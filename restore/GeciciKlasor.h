#pragma once
#include <QString>

// A new work folder "kelmor_restore_<tick>" (mode 0700, never shared) in the temporary
// folder; throws KelmorHata when it cannot be made.
QString GeciciKlasorOlustur();
