// Every failure a run reports: a modal box without owner, titled "Error", with one OK button.
#pragma once

void ShowErrorBox(const char* text);
