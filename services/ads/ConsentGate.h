#pragma once
// The game's own consent gate ("GDPR_Accept_new").
//
// RecordChoices: what passing the gate stores besides its key, by how the
// consent flow (CMP) ended in this process. After its answer (the form step
// ended without an error, whatever the user chose there): the personalised-
// ads and analytics switches on ("GDPR_PersonalAds", "GDPR_Analytics" = 1)
// and do-not-sell off; the consent resolver still narrows personalised ads
// by the consent SDK's answer. Without an answer (the information update or
// the form failed, or the splash's fallback passes the gate in the flow's
// place): nothing, as the user chose nothing; the switches keep what they
// hold (absent reads as on), do-not-sell is left unset, and the resolver
// decides from what the consent SDK knows.
//
// AcceptWithoutMenu: the gate passed without the menu scene, for a consent
// answer that arrives while the player is in a level. It stores the gate key
// and the choices above and nothing else: no splash, and the services start
// at the next start of the menu, whose service switch finds the gate key.
class ConsentGate {
public:
    static constexpr const char* kGateKey = "GDPR_Accept_new";
    static constexpr const char* kGateValue = "gaccnew";

    static void RecordChoices();
    // Does nothing when the gate has been passed already.
    static void AcceptWithoutMenu();
};
