Attribute VB_Name = "modFormata"
Option Explicit
Public Function Moeda(ByVal v As Double) As String
    Moeda = Format$(v, "0.00")
End Function
