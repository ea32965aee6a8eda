// platform/Lifetime.h
// The objects with program lifetime live in many files, and some rely on
// each other while they are created and destroyed (the global store loads
// before main, the overlay gives its image back while the image cache still
// exists). Each such object is defined with LIFETIME(rank): the compiler
// creates them in rank order before main and destroys them in reverse.
#pragma once

#define LIFETIME(rank) __attribute__((init_priority(rank)))

enum LifetimeRank {
    LIFE_BUTTON = 1000,       // Button::guiSrf
    LIFE_CHARACTER = 1100,    // the character definitions' list group
    LIFE_DIALOG = 1200,       // the dialog box's members, in their order
    LIFE_IMAGE_CACHE = 1300,  // srfInfos
    LIFE_MAIN_LOOP = 1400,    // the frame loop's event
    LIFE_MENU = 1500,         // the menus' state, buttons, texts and lists
    LIFE_SPRITE = 1600,       // Sprite::sprites
    LIFE_TEXT = 1700,         // font, Text::fontRects
    LIFE_ENGINE = 1800,       // then the game state, one rank each:
    LIFE_CHAR_NAME,
    LIFE_DB,
    LIFE_DB_GLOBAL,
    LIFE_CHARACTERS,
    LIFE_BG,
    LIFE_DIALBG,
    LIFE_FADE,
    LIFE_PICS,
    LIFE_SOUND = 1900,  // the audio device, channels and musics
};
