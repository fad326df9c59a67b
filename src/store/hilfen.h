#pragma once
// The beep and the wait, through the platform.
namespace orvek {

void Signalton();
void Warten(int ms);

}  // namespace orvek
