// A module that is no plug-in: it exports no AttachPlugin.
extern "C" int NotAPlugin() { return 0; }
