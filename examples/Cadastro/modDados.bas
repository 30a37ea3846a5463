Attribute VB_Name = "modDados"
Option Explicit

Public Function Conecta() As Boolean
    Conecta = True
End Function
