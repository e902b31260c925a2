#pragma once
// Start-up: application title and help file, the four windows in their order, the loop.

// Creates MainForm, AboutBox, Form1 and Form2 in this order and shows only the main window.
void CreateApplicationWindows();
// Runs the whole program; returns the application's exit code.
int RunApplication(int argc, char** argv);
