#include "lib/demarrage.hpp"

int main() { demarrer_app(); }
