#ifndef VELKO_TESTS_DEFAULTCONFIG_H
#define VELKO_TESTS_DEFAULTCONFIG_H

// The "velko.cfg" written when none can be read, byte for byte.
inline const char* const kDefaultFile = "<velko>\n"
                                 "    <graphic>\n"
                                 "        <screen width=\"1920\" height=\"1080\" bpp=\"32\" fullscreen=\"false\" "
                                 "style=\"Titlebar|Resize|Close\" />\n"
                                 "        <depth>0</depth>\n"
                                 "        <stencil>0</stencil>\n"
                                 "        <antialiasing>0</antialiasing>\n"
                                 "        <definition mode=\"0\" />\n"
                                 "    </graphic>\n"
                                 "    <audio>\n"
                                 "        <sounds volume=\"1.000000\" />\n"
                                 "        <musics volume=\"1.000000\" />\n"
                                 "    </audio>\n"
                                 "    <language />\n"
                                 "</velko>\n";

#endif
