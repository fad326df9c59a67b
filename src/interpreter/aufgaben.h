#pragma once
// Runners of the task kinds that live in their own files. Each finds the
// first line of its body at its task slot + 1 (TForm5::Aufgabenfeld).
namespace orvek {

class TForm5;

// V task and "= (V)" block: the J lines after slot 9.
void Variablenbefehl(TForm5& Lauf);
// "«" task and "= («)" block: the W lines after slot 8.
void Wissensbasis_Lesen(TForm5& Lauf);
// "»" task and "= (»)" block: the W lines after slot 7.
void Wissensbasis_Schreiben(TForm5& Lauf);
// C task and "= (C)" block: the T and G lines after slot 4.
void Druckausgabe(TForm5& Lauf);

}  // namespace orvek
