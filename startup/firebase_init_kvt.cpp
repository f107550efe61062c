#include "startup/firebase_init_kvt.h"

std::atomic<bool> firebase_init_kvt::isFirebaseInit{false};
