#include "menu/options_screen.h"

#include "menu/menu.h"

// The menu's positions are constants, initialised before any copy below is made.
float opt_hx = tpx, opt_hy = tpy;
float opt_mvx = ngx, opt_mvy = ngy;
float opt_svx = lgx, opt_svy = lgy;
float opt_bx = qgx, opt_by = qgy;
CSpriteBase opt_headb, opt_mvolb, opt_svolb, opt_backb;
CSprite opt_head, opt_mvol, opt_svol, opt_back;
