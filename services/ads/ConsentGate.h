#pragma once
// The game's own consent gate ("GDPR_Accept_new") passed without the menu
// scene: a consent answer that arrives while the player is in a level. It
// stores what the menu hub's acceptance stores (the gate key, the
// personalised-ads and analytics choices, do-not-sell off) and nothing
// else: no splash, and the services start at the next start of the menu,
// whose service switch finds the gate key.
class ConsentGate {
public:
    static constexpr const char* kGateKey = "GDPR_Accept_new";
    static constexpr const char* kGateValue = "gaccnew";

    // Does nothing when the gate has been passed already.
    static void AcceptWithoutMenu();
};
