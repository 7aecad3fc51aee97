// A companion library of the sample plug-in. The table client only checks that
// it is there; a deployment puts the plug-in's shared parts here.
extern "C" __attribute__((visibility("default"))) int KorvexCompanionVersion() { return 1; }
