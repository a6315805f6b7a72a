#include "flight/kam_enemy.h"

void Kam_Enemy::Init(const char*, SDL_Surface*) {}
void Kam_Enemy::place() {}
void Kam_Enemy::move() {}
void Kam_Enemy::update() {}
int Kam_Enemy::collide_with(CSprite) {
    return 0;
}
int Kam_Enemy::getx() {
    return x;
}
int Kam_Enemy::gety() {
    return y;
}
int Kam_Enemy::gethp() {
    return hp;
}
void Kam_Enemy::addhp(int amount) {
    hp += amount;
}
void Kam_Enemy::make_mode(int nfmode) {
    fmode = nfmode;
}
int Kam_Enemy::getmode() {
    return fmode;
}
void Kam_Enemy::reset() {}
void Kam_Enemy::Set(int nx, int ny) {
    x = nx;
    y = ny;
}
void Kam_Enemy::Draw() {}
