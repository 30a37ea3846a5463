Attribute VB_Name = "modNovo"
Sub Main()
End Sub
