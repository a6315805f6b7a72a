#include "flight/brass.h"

CSpriteBase cannon_brassb, smokebase;
CSprite cannon_brass[100];
int cbrass_draw[100], cbrass_spd[100], cbrass_add_strafe_frame[100], cur_cbrass_strafe_frame[100],
    cbrass_strafe_spd[100];
CSprite smoke[100];
int smoke_draw[100], smoke_spd[100], smoke_add_strafe_frame[100], cur_smoke_strafe_frame[100],
    smoke_strafe_spd[100], smoke_end[100];

void load_brasses() {}
void add_cannon_brass(int) {}
void update_cannon_brass() {}
void add_smoke() {}
void update_smoke() {}
