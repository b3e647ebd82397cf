#include "app/demarrage.hpp"

int main() { demarrer_app(); }
