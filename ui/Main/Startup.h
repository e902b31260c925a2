#pragma once
// Start-up: application title and help file, the four windows in their order, the loop.

#include <QStringList>

// Application title "ＫＥＳＴＯＷ", help file "KESTOW.HLP", the Japanese face substitutions.
void ConfigureApplication();
// Creates MainForm, AboutBox, Form1 and Form2 in this order and shows only the main window.
void CreateApplicationWindows();
// Destroys the four windows (the last created first) and clears their globals.
void DestroyApplicationWindows();
// The class names of the windows the last CreateApplicationWindows made, in creation order.
QStringList CreatedWindows();
// Runs the whole program; returns the application's exit code.
int RunApplication(int argc, char** argv);
