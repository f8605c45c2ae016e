// A triode gain stage on a 9 V supply whose plate-to-cathode voltage comes from the tube
// curve table, with a rational fit for grid conduction and a bypassed cathode resistor.
// Units: volts, amperes, ohms, farads, samples per second.
#pragma once

namespace zolvend {

struct TableTriodeStage {
    double Rk, Ck, R, supply;
    double Vp, Ip, Vk, Vg, Ig;
    double inverseR;  // 1 / (R + 1e-20)
    double kc;        // cathode coefficient, backward Euler of Rk parallel Ck
    double gridFactor;
    int column;       // 1 to 3

    // Finds the rest plate voltage from the guess Vp0 and returns it; the cathode keeps the
    // voltage of the search's last update.
    double setup(double rk, double ck, double r, double supplyVolts, double Vp0, int tableColumn, double rate);
    // The cathode coefficient at another rate; the stage's state carries on.
    void setRate(double rate);
    // Replaces x by the plate voltage, DC level included.
    void process(double& x, double rate);
};

} // namespace zolvend
